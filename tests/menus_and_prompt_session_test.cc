// The product's menu items in sessions of the real host loading the real module: the panel
// item and its check mark, the Extract item's enabled state, and the password prompt it runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "dictionary.h"
#include "support/documents.h"
#include "support/panel_documents.h"
#include "support/session.h"

namespace {

using namespace testing_support;

const char kStart[] = "option today 2025-03-07\nstart\n";
const char kPanelItem[] = "menu \"Tool Palettes\" Typecask\n";
const char kExtractItem[] = "menu \"Type Utilities\" \"Extract Typecask Archive...\"\n";

class MenusAndPrompt : public ::testing::Test {
 protected:
  MenusAndPrompt() : documents(home.path() / "work") {}

  SessionResult run(const std::string& script) {
    SessionResult result = runSession(kStart + script + "quit\n");
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    return result;
  }

  TemporaryHome home;
  PanelDocuments documents;
};

TEST_F(MenusAndPrompt, ThePanelItemShowsAndHidesThePanelAndCarriesItsCheckMark) {
  const SessionResult result =
      run(std::string("show menus\n") + kPanelItem + "show menus\n" +
          "close-panel Typecask\nshow menus\n" + kPanelItem + kPanelItem + "show menus\n");
  const std::vector<std::string> expected = {
      "  Tool Palettes > Typecask",
      "panel: Typecask shown",
      "menu: Tool Palettes > Typecask checked",
      "  Tool Palettes > Typecask (checked)",
      "panel: Typecask hidden",
      "menu: Tool Palettes > Typecask unchecked",
      "  Tool Palettes > Typecask",
      "panel: Typecask shown",
      "menu: Tool Palettes > Typecask checked",
      "panel: Typecask hidden",
      "menu: Tool Palettes > Typecask unchecked",
      "  Tool Palettes > Typecask",
  };
  EXPECT_EQ(result.linesStartingWith({"panel:", "menu: Tool Palettes", "  Tool Palettes"}),
            expected)
      << result.output;
}

TEST_F(MenusAndPrompt, ExtractIsEnabledOnlyWhileTheDocumentHoldsAnArchive) {
  const std::string plain = openCommand(documents.plain);
  const SessionResult result =
      run(std::string("show menus\n") + plain + "show menus\n" + openCommand(documents.elsewhere) +
          "show menus\n" + kPanelItem +
          "answer cancel\nclick Typecask \"Delete font archive\"\nshow menus\n" +
          "click Typecask \"Delete font archive\"\nshow menus\nswitch 1\nshow menus\n");
  const std::string item = "Type Utilities > Extract Typecask Archive...";
  const std::vector<std::string> expected = {
      "menu: " + item + " disabled",  // no document
      "  " + item + " (disabled)",
      "  " + item + " (disabled)",  // no archive
      "menu: " + item + " enabled",
      "  " + item,
      "question: Remove all copies of the font files used in this document? -> Cancel",
      "  " + item,
      "question: Remove all copies of the font files used in this document? -> OK",
      "menu: " + item + " disabled",
      "  " + item + " (disabled)",
      "  " + item + " (disabled)",
  };
  EXPECT_EQ(result.linesStartingWith({"menu: Type Utilities", "  Type Utilities", "question:"}),
            expected)
      << result.output;
}

// The prompt's field as `show` prints it, and what a person would see happen.
std::vector<std::string> promptLines(const SessionResult& result) {
  return result.linesStartingWith(
      {"dialog:", "alert:", "window modal", "  button", "  label", "  textfield"});
}

TEST_F(MenusAndPrompt, ThePromptOffersTheLastAnswerAlsoAWrongOne) {
  const std::string prompt = "show \"Enter a password\"\n";
  const auto zip = documents.elsewhere.parent_path() / "Elsewhere_fonts.zip";
  const SessionResult result =
      run(openCommand(documents.elsewhere) +
          // First: an empty field; a wrong answer.
          kExtractItem + prompt + "type \"Enter a password\" textfield wrong\n" +
          "click \"Enter a password\" OK\n" +
          // The wrong answer is the default now; OK takes it again.
          kExtractItem + prompt + "click \"Enter a password\" OK\n" +
          // Cancel, and OK on an emptied field, end it silently and keep the default.
          kExtractItem + "click \"Enter a password\" Cancel\n" + kExtractItem +
          "type \"Enter a password\" textfield \"\"\nclick \"Enter a password\" OK\n" +
          kExtractItem + prompt + "type \"Enter a password\" textfield \"" + kElsewherePassword +
          "\"\nclick \"Enter a password\" OK\n" +
          // The right answer is the default now.
          kExtractItem + prompt + "click \"Enter a password\" OK\n");
  const std::string dialog = "dialog: Enter a password";
  // The prompt as `show` prints it, with its field showing `shown`.
  const auto prompted = [&](const std::string& shown) {
    return std::vector<std::string>{
        dialog, "window modal \"Enter a password\" 300x50 visible",
        // The framework's buttons, below the field that reaches past the content area.
        "  button \"OK\" at 210,72 size 80x22 enabled visible",
        "  button \"Cancel\" at 120,72 size 80x22 enabled visible",
        "  label \"Please enter the password\" at 20,10 size 260x16 enabled visible",
        "  textfield \"" + shown + "\" at 20,40 size 260x22 enabled visible"};
  };
  const std::string wrong = "alert: The password is incorrect.";
  const std::string saved =
      "alert: Typecask has saved the fonts for this document in the document's folder in a "
      "file named: Elsewhere_fonts.zip";
  const std::vector<std::vector<std::string>> steps = {
      prompted(""),      {wrong}, prompted("*****"),          {wrong}, {dialog}, {dialog},
      prompted("*****"), {saved}, prompted("**************"), {saved}};
  std::vector<std::string> expected;
  for (const auto& step : steps) expected.insert(expected.end(), step.begin(), step.end());
  EXPECT_EQ(promptLines(result), expected) << result.output;
  EXPECT_TRUE(std::filesystem::exists(zip));
}

TEST_F(MenusAndPrompt, ARefusedAnswerIsNotTheArchivesPassword) {
  // Archived here with "pw", then a wrong answer in the prompt; whatever rebuilds the archive
  // next stores "pw" still, and the panel's field shows it.
  const std::string setUp = kPanelItem + openCommand(documents.plain) +
                            "type Typecask Password: pw\n" + kExtractItem +
                            "type \"Enter a password\" textfield wrongxx\n"
                            "click \"Enter a password\" OK\n";
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"Update at once", "click Typecask \"Update font archive\"\nsave\n"},
      {"Update after the status timer", "wait 3\nclick Typecask \"Update font archive\"\nsave\n"},
      {"automatic archiving at the save", "click Typecask \"Auto OFF\"\nwait 3\nsave\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(home.path() / ".local/share/Tessery");
    documents = PanelDocuments(home.path() / "work");
    const SessionResult result = run(setUp + c.script + "wait 3\nshow panel:Typecask\n");
    EXPECT_TRUE(result.has("alert: The password is incorrect.")) << result.output;
    const std::vector<std::string> record = describeRecordInFile(documents.plain);
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record[0], "boolean:true");
    EXPECT_EQ(record[1], "string:pw");
    bool fieldShown = false;
    for (const auto& line : result.lines())
      if (line.rfind("  textfield ", 0) == 0) {
        fieldShown = true;
        EXPECT_EQ(line.substr(0, line.find(" at ")), "  textfield \"**\"");
      }
    EXPECT_TRUE(fieldShown);
  }
}

// One byte of a member's compressed data flipped, as a damaged document most often is, with the
// ZIP's index whole: neither the menu item nor the panel's button replaces the good file
// extracted before.
TEST_F(MenusAndPrompt, DamagedFontDataIsNeverExtracted) {
  const auto extracted = documents.plain.parent_path() / "Plain_fonts.zip";
  const std::string kUnableToAccess =
      "alert: Typecask was unable to access document dictionary font data.\\n\\nFonts were not "
      "extracted.";
  run(openCommand(documents.plain) + kPanelItem + "click Typecask \"Update font archive\"\n" +
      "save\n" + kExtractItem);
  const std::string good = readFile(extracted);
  ASSERT_EQ(zipMembers(good).size(), 3u);

  auto document = nlohmann::json::parse(readFile(documents.plain));
  auto& entry = document["dictionary"]["b41x_Typecask"]["array"][2]["binary"];
  std::string zip;
  ASSERT_TRUE(host::decodeBase64(entry, zip));
  // The first member's data: after its local header, name and extra field.
  const auto field = [&](size_t at) {
    return size_t(uint8_t(zip[at])) | size_t(uint8_t(zip[at + 1])) << 8;
  };
  const size_t compressed = field(18) | field(20) << 16;
  zip[30 + field(26) + field(28) + compressed / 2] ^= 0x01;
  entry = host::encodeBase64(zip);
  writeFile(documents.plain, document.dump());

  const SessionResult result = run(openCommand(documents.plain) + kExtractItem + kPanelItem +
                                   "click Typecask \"Extract font archive\"\n");
  EXPECT_EQ(result.linesStartingWith({"alert:"}),
            (std::vector<std::string>{kUnableToAccess, kUnableToAccess}));
  EXPECT_TRUE(readFile(extracted) == good) << "the good file was replaced";
}

TEST_F(MenusAndPrompt, ArchivesWithoutAPasswordAreExtractedWithoutThePrompt) {
  const SessionResult result = run(openCommand(documents.openElsewhere) + kExtractItem);
  EXPECT_EQ(promptLines(result),
            std::vector<std::string>{"alert: Typecask has saved the fonts for this document in "
                                     "the document's folder in a file named: Open_fonts.zip"});
}

}  // namespace
