// The panel's password field and check box in sessions of the real host: they show what the
// document's archive keeps. A change the archive did not take goes back everywhere, a password
// the archive cut is shown cut, a text typed in free mode only answers Extract, as any answer
// does, typing survives the panel's refreshes, and an edit that a click or a flyout choice ends
// reaches the archive as a typed password does.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "base/machine_identifier.h"
#include "support/host_run.h"
#include "support/mounts.h"
#include "support/panel_documents.h"
#include "support/panel_session.h"
#include "support/panel_view.h"
#include "support/prefs_files.h"
#include "support/session.h"

namespace {

using namespace testing_support;

const char kExtract[] = "click Typecask \"Extract font archive\"\n";
const char kBox[] = "check Typecask \"Require password to extract font archive\"\n";
const char kFreeMode[] = "flyout Typecask useFreeMode\n";
const std::string kCancel = "answer cancel\n";
const char kSaved[] =
    "alert: Typecask has saved the fonts for this document in the document's folder in a file "
    "named: Poster_fonts.zip";
const char kRefused[] = "alert: The password is incorrect.";
const char kLacking[] =
    "question: These fonts used in this document have no font file on this computer:\\n\\n"
    "Nowhere Regular\\n\\nThese font files would be left out of the document's font archive:"
    "\\n\\nNowhere.ttf\\n\\nUpdate the font archive anyway? -> Cancel";

std::string typed(const std::string& text) {
  return "type Typecask Password: " + scriptQuoted(text) + "\n";
}

// The answer given to the Extract menu item's prompt.
std::string prompted(const std::string& answer) {
  return "menu \"Type Utilities\" \"Extract Typecask Archive...\"\n"
         "type \"Enter a password\" textfield " +
         scriptQuoted(answer) + "\nclick \"Enter a password\" OK\n";
}

// A poster whose text uses DejaVu Sans, installed here, and Nowhere-Regular ("Nowhere Regular"),
// whose file the font catalogue names.
class PasswordFieldSession : public ::testing::Test {
 protected:
  PasswordFieldSession() : work(home.path() / "work"), cache(home.path() / "cache") {
    writeCatalogue(work / "fonts.json", {{"Nowhere-Regular", "Nowhere Regular", {"Nowhere.ttf"}}});
    std::filesystem::create_directories(cache);
  }

  // The host with the catalogue and the cache folder, the panel shown and the poster open.
  SessionResult run(const std::string& script) {
    HostRun settings;
    settings.script = "option fonts " + scriptQuoted((work / "fonts.json").string()) + "\n" +
                      kPanelStart + openCommand(poster()) + script + "quit\n";
    settings.environment = {"XDG_CACHE_HOME=" + cache.string()};
    HostRunResult result = runHost(settings);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    return result;
  }

  // From a first start, the poster archived here by one session, requiring `password` unless
  // it is empty, with both font files in its ZIP.
  void archiveWith(const std::string& password) {
    std::filesystem::remove_all(home.path() / ".local/share/Tessery");
    std::filesystem::remove(work / "Poster_fonts.zip");
    std::mt19937 random(7);
    std::string bytes(96 * 1024, '\0');
    for (auto& byte : bytes) byte = char(random());
    writeFile(work / "Nowhere.ttf", bytes);
    writeDocument(poster(), {{{"DejaVuSans", "Typecask "}, {"Nowhere-Regular", "keeps"}}});
    const SessionResult result = run((password.empty() ? kUpdate : typed(password)) + "save\n");
    EXPECT_EQ(messages(result), std::vector<std::string>{}) << result.output;
    const auto record = describeRecordInFile(poster());
    ASSERT_EQ(record.size(), 5u);
    ASSERT_EQ(record[1], "string:" + password);
  }

  std::filesystem::path poster() const { return work / "Poster.aidoc"; }
  std::filesystem::path temporary() const { return cache / "typecask-host/temporary"; }

  TemporaryHome home;
  std::filesystem::path work;
  std::filesystem::path cache;
};

// What the panel showed last and the preferences hold after the session: the field as masked,
// the box and whether it could be changed, "pWord" and "usePasswd".
struct Shown {
  std::string field;
  bool box;
  bool boxEnabled;
  std::string pWord;
  bool usePasswd;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << "field \"" << shown.field << "\", box " << shown.box
       << (shown.boxEnabled ? "" : " disabled") << ", pWord \"" << shown.pWord << "\", usePasswd "
       << shown.usePasswd;
}

Shown shownAfter(const SessionResult& result, const std::filesystem::path& home) {
  const ShownWindow panel = lastShownWindow(result.output);
  EXPECT_EQ(panel.widgets.size(), 9u) << result.output;
  if (panel.widgets.size() != 9) return {};
  const auto prefs = preferencesUnder(home);
  return {panel.widgets[8].text, panel.widgets[6].checked, panel.widgets[6].enabled,
          prefs.value("pWord", "?"), prefs.value("usePasswd", false)};
}

// The user's own password, as the archive was written with it.
Shown keeping(const std::string& password) {
  return {std::string(password.size(), '*'), !password.empty(), true, password, !password.empty()};
}

// An archive's protection that this computer may not see or change.
const Shown kGuarded = {"", true, false, "", true};

TEST_F(PasswordFieldSession, AChangeTheArchiveDidNotTakeGoesBackEverywhere) {
  enum class Breakage { WorkspaceIsAFile, FullDisk, FontFileGone };
  const struct {
    const char* what;
    std::string password;  // the archive's before
    Breakage breakage;
    std::string change;
    const char* told;
  } cases[] = {
      {"no workspace, a new password", "abc", Breakage::WorkspaceIsAFile, typed("new"),
       kWorkspaceFailed},
      {"no workspace, the box unchecked", "abc", Breakage::WorkspaceIsAFile, kBox,
       kWorkspaceFailed},
      {"no workspace, a first password", "", Breakage::WorkspaceIsAFile, typed("new"),
       kWorkspaceFailed},
      {"a full disk, a new password", "abc", Breakage::FullDisk, typed("new"), kZipFailed},
      {"a full disk, the box checked", "", Breakage::FullDisk, kBox, kZipFailed},
      // Asked under the list's rule and under the ZIP's: the font lacks its file here, and the
      // rebuild would lose Nowhere.ttf.
      {"Cancel, a first password", "", Breakage::FontFileGone, kCancel + typed("new"), kLacking},
      {"Cancel, the box checked", "", Breakage::FontFileGone, kCancel + kBox, kLacking},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    archiveWith(c.password);
    const std::string before = recordText(poster());
    std::optional<TemporaryMount> mount;
    switch (c.breakage) {
      case Breakage::WorkspaceIsAFile:
        std::filesystem::remove_all(temporary());
        writeFile(temporary(), "a file where a folder should be");
        break;
      case Breakage::FullDisk:
        // Not even room for one font file.
        mount.emplace(cache, "tmpfs", "size=64k");
        if (!mount->mounted()) GTEST_SKIP() << mount->refusal();
        break;
      case Breakage::FontFileGone:
        std::filesystem::remove(work / "Nowhere.ttf");
        break;
    }
    // The archive's own password still opens it.
    const SessionResult result = run(c.change + kShowPanel + kExtract);
    std::vector<std::string> told = {c.told, kSaved};
    if (c.breakage == Breakage::WorkspaceIsAFile)
      told.insert(told.begin(), temporaryFolderIsAFile(temporary()));
    EXPECT_EQ(messages(result), told) << result.output;
    EXPECT_EQ(recordText(poster()), before) << "the archive is not exactly as it was";
    EXPECT_EQ(shownAfter(result, home.path()), keeping(c.password));
    mount.reset();
    std::filesystem::remove_all(cache);
  }
}

TEST_F(PasswordFieldSession, APasswordTheArchiveCutIsShownCut) {
  // 70 bytes, the 63rd of which falls inside the two bytes of "é": the archive keeps 62.
  const std::string longPassword = std::string(62, 'a') + "\xC3\xA9" + "bcdefg";
  const std::string kept(62, 'a');
  const struct {
    const char* what;
    std::string record;
    std::string script;
    std::vector<std::string> told;
  } cases[] = {
      // Answered with all 70 bytes, then kept by an update.
      {"kept from an archive written elsewhere",
       writtenRecord(kElsewhereMachine, longPassword, kElsewhereFontList),
       prompted(longPassword) + kUpdate,
       {kSaved}},
      {"typed", "{}", typed(longPassword), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(home.path() / ".local/share/Tessery");
    writeFile(work / "Nowhere.ttf", "a font");
    writeDocument(poster(), {{{"DejaVuSans", "Typecask "}, {"Nowhere-Regular", "keeps"}}},
                  c.record);
    const SessionResult result = run(c.script + kShowPanel + "save\n");
    EXPECT_EQ(messages(result), c.told) << result.output;
    const auto record = describeRecordInFile(poster());
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[1], "string:" + kept);
    EXPECT_EQ(shownAfter(result, home.path()), keeping(kept));
  }
}

TEST_F(PasswordFieldSession, ATextTypedInFreeModeOnlyAnswersExtract) {
  const struct {
    const char* what;
    std::string password;  // the archive's, written here first
    std::vector<std::string> told;
  } cases[] = {
      {"an archive with a password", "s3cret", {kRefused}},
      {"an archive without one", "", {kSaved}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    archiveWith(c.password);
    const SessionResult result = run(std::string(kFreeMode) + typed("wrong") + kExtract +
                                     kFreeMode + kShowPanel + kAutoOn + "save\n");
    EXPECT_EQ(messages(result), c.told) << result.output;
    const auto record = describeRecordInFile(poster());
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[0], c.password.empty() ? "boolean:false" : "boolean:true");
    EXPECT_EQ(record[1], "string:" + c.password);
    EXPECT_EQ(shownAfter(result, home.path()), keeping(c.password));
  }

  // Without a document it is no setting either, and leaving free mode keeps the setting made
  // before; the field shows no password without a document.
  std::filesystem::remove_all(home.path() / ".local/share/Tessery");
  HostRun settings;
  settings.script = std::string(kPanelStart) + typed("mine") + kFreeMode + typed("wrong") +
                    kFreeMode + kShowPanel + "quit\n";
  const HostRunResult result = runHost(settings);
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(shownAfter(result, home.path()), (Shown{"", true, true, "mine", true}));
}

TEST_F(PasswordFieldSession, AClickEndsTheEditAndTheArchiveTakesWhatWasTyped) {
  const struct {
    const char* what;
    std::string click;
    std::vector<std::string> told;
  } cases[] = {
      {"Update", kUpdate, {}},
      {"Extract", kExtract, {kSaved}},
      {"the switch", kAutoOn, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    archiveWith("abc");
    const SessionResult result =
        run("key Typecask Password: z\n" + c.click + kShowPanel + "save\n" + kExtract);
    std::vector<std::string> told = c.told;
    told.push_back(kSaved);
    EXPECT_EQ(messages(result), told) << result.output;
    const auto record = describeRecordInFile(poster());
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[1], "string:abcz");
    EXPECT_EQ(shownAfter(result, home.path()), keeping("abcz"));
  }
}

TEST_F(PasswordFieldSession, TypingSurvivesWhatRefreshesThePanel) {
  const std::string back = "key Typecask Password: \\b\n";
  const struct {
    const char* what;
    std::string password;  // the archive's before
    std::string script;
    std::string stored;
  } cases[] = {
      {"menus opened to look", "old",
       back + back + back + "key Typecask Password: n\nkey Typecask Password: e\nshow menus\n" +
           "key Typecask Password: w\n" + kUpdate,
       "new"},
      // The menu is brought up to date before its command ends the edit; the prompt is cancelled.
      {"a menu command", "",
       std::string(kBox) + "key Typecask Password: x\nkey Typecask Password: y\n" +
           "menu \"Type Utilities\" \"Extract Typecask Archive...\"\n" +
           "click \"Enter a password\" Cancel\n",
       "xy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    archiveWith(c.password);
    const SessionResult result = run(c.script + kShowPanel + "save\n");
    EXPECT_EQ(messages(result), std::vector<std::string>{}) << result.output;
    const auto record = describeRecordInFile(poster());
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[1], "string:" + c.stored);
    EXPECT_EQ(shownAfter(result, home.path()), keeping(c.stored));
  }
}

// On the computer that wrote a protected archive the field shows its password; on another one
// (a second HOME and an archive that names another computer) the field and the prompt only
// answer, until an answer opens the archive. Whatever rebuilds the archive next keeps what it
// requires, and the identifier of the computer that may see it.
TEST_F(PasswordFieldSession, AnAnswerIsNeverThePassword) {
  const std::string kept(63, 'a');
  const std::string here = qv::machineIdentifier();
  enum class Written { Here, Elsewhere, ElsewhereLackingAFontHere };
  const struct {
    const char* what;
    Written written;  // the poster archived with "s3cret", here or by another computer
    std::string script;
    std::vector<std::string> told;
    std::string stored;  // what the saved record requires
    std::string writer;  // and the computer it names
    Shown shown;
    std::string record = {};  // in place of the poster's archive
  } cases[] = {
      {"written elsewhere, a wrong answer typed, Extract, then the update before a save",
       Written::Elsewhere,
       typed("guess") + kExtract + kAutoOn,
       {kRefused},
       "s3cret",
       kElsewhereMachine,
       kGuarded},
      {"written elsewhere, a wrong answer to the prompt, then Update",
       Written::Elsewhere,
       prompted("guess") + kUpdate,
       {kRefused},
       "s3cret",
       kElsewhereMachine,
       kGuarded},
      {"written elsewhere, Update with the field empty",
       Written::Elsewhere,
       kUpdate,
       {},
       "s3cret",
       kElsewhereMachine,
       kGuarded},
      // Asked nothing, so the archive keeps the font this computer lacks.
      {"written elsewhere, a font lacking here, the right answer typed, Extract",
       Written::ElsewhereLackingAFontHere,
       "answer ok\n" + typed("s3cret") + kExtract,
       {kSaved},
       "s3cret",
       kElsewhereMachine,
       keeping("s3cret")},
      {"written elsewhere, the right answer typed, Extract, then the update before a save",
       Written::Elsewhere,
       typed("s3cret") + kExtract + kAutoOn,
       {kSaved},
       "s3cret",
       here,
       keeping("s3cret")},
      {"written elsewhere, the right answer typed in free mode, Extract, back to the normal mode, "
       "then the update before a save",
       Written::Elsewhere,
       kFreeMode + typed("s3cret") + kExtract + kFreeMode + kAutoOn,
       {kSaved},
       "s3cret",
       here,
       keeping("s3cret")},
      {"written elsewhere, the right answer to the prompt, then a new password typed",
       Written::Elsewhere,
       prompted("s3cret") + typed("new"),
       {kSaved},
       "new",
       here,
       keeping("new")},
      {"written elsewhere, a right answer of 200 bytes to the prompt, then Update",
       Written::Elsewhere,
       prompted(std::string(200, 'a')) + kUpdate,
       {kSaved},
       kept,
       here,
       keeping(kept),
       writtenRecord(kElsewhereMachine, kept, kElsewhereFontList)},
      {"written here, free mode while the document opens",
       Written::Here,
       std::string(kFreeMode) + "close\n" + openCommand(poster()) + kFreeMode + kExtract + kBox +
           kBox,
       {kSaved},
       "s3cret",
       here,
       keeping("s3cret")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    archiveWith("s3cret");
    if (c.written != Written::Here) {
      // The other computer's archive, and a HOME of its own.
      auto document = nlohmann::json::parse(readFile(poster()));
      auto& record = document["dictionary"]["b41x_Typecask"];
      if (!c.record.empty()) record = nlohmann::json::parse(c.record)["b41x_Typecask"];
      record["array"][4]["string"] = kElsewhereMachine;
      writeFile(poster(), document.dump());
      std::filesystem::remove_all(home.path() / ".local/share/Tessery");
    }
    if (c.written == Written::ElsewhereLackingAFontHere)
      std::filesystem::remove(work / "Nowhere.ttf");
    const SessionResult result = run(c.script + kShowPanel + "save\n");
    EXPECT_EQ(messages(result), c.told) << result.output;
    const auto record = describeRecordInFile(poster());
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[0], "boolean:true");
    EXPECT_EQ(record[1], "string:" + c.stored);
    EXPECT_EQ(record[4], "string:" + c.writer);
    if (c.written == Written::ElsewhereLackingAFontHere) {
      EXPECT_EQ(zipMembers(readFile(work / "Poster_fonts.zip")).size(), 2u)
          << "the extracted fonts lack the one this computer lacks";
    }
    EXPECT_EQ(shownAfter(result, home.path()), c.shown);
  }
}

// A document emptied of text on a second computer leaves a record of the password entries
// alone, which names no writer. It stays guarded there, and so does the archive the next save
// builds (four entries, no writer), until an answer opens it; only then does an update name
// this computer.
TEST_F(PasswordFieldSession, AProtectionThatNamesNoWriterStaysGuarded) {
  archiveWith("s3cret");
  enum class Text { Removed, WrittenAgain, AsItWas };
  const auto setText = [&](Text text) {
    if (text == Text::AsItWas) return;
    auto document = nlohmann::json::parse(readFile(poster()));
    auto& record = document["dictionary"]["b41x_Typecask"]["array"];
    if (record.size() == 5) record[4]["string"] = kElsewhereMachine;
    document["textFrames"] = nlohmann::json::array();
    if (text == Text::WrittenAgain)
      document["textFrames"].push_back({{"runs",
                                         {{{"text", "Typecask "}, {"font", "DejaVuSans"}},
                                          {{"text", "keeps"}, {"font", "Nowhere-Regular"}}}}});
    writeFile(poster(), document.dump());
  };
  // The second computer: a HOME of its own.
  std::filesystem::remove_all(home.path() / ".local/share/Tessery");
  const std::vector<std::string> guardedArchive = {
      "boolean:true", "string:s3cret", "binary",
      "unicode:Contains fonts:\nDejaVu Sans\nNowhere Regular"};
  std::vector<std::string> openedArchive = guardedArchive;
  openedArchive.push_back("string:" + qv::machineIdentifier());
  const struct {
    const char* what;
    Text text;
    std::string script;
    std::vector<std::string> record;  // a ZIP as "binary"
    Shown shown;
  } steps[] = {
      {"the text removed, a save with Auto on",
       Text::Removed,
       std::string(kAutoOn) + "save\n",
       {"boolean:true", "string:s3cret"},
       kGuarded},
      {"the text written again, a save", Text::WrittenAgain, "save\n", guardedArchive, kGuarded},
      {"a wrong answer typed, Extract, a save", Text::AsItWas, typed("guess") + kExtract + "save\n",
       guardedArchive, kGuarded},
      {"the right answer typed, Extract, a save", Text::AsItWas,
       typed("s3cret") + kExtract + "save\n", openedArchive, keeping("s3cret")},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    setText(step.text);
    const SessionResult result = run(step.script + kShowPanel);
    auto record = describeRecordInFile(poster());
    for (auto& entry : record)
      if (entry.rfind("binary:", 0) == 0) entry = "binary";
    EXPECT_EQ(record, step.record);
    EXPECT_EQ(shownAfter(result, home.path()), step.shown) << result.output;
  }
}

// A password typed into a document without text is kept by a record of the password entries
// alone, which names no writer: the computer that typed it goes on showing it, while the
// document stays open; opened again, the record is guarded as one written elsewhere.
TEST_F(PasswordFieldSession, APasswordTypedWhereThereIsNoTextStaysShownWhereItWasTyped) {
  writeDocument(poster(), {});
  SessionResult result = run(typed("pw") + kShowPanel + "save\n");
  EXPECT_EQ(describeRecordInFile(poster()),
            (std::vector<std::string>{"boolean:true", "string:pw"}));
  EXPECT_EQ(shownAfter(result, home.path()), keeping("pw")) << result.output;
  result = run(kShowPanel);
  EXPECT_EQ(shownAfter(result, home.path()), kGuarded);
}

// Where the password was typed into a document without text, that computer goes on seeing and
// changing it when the document becomes current again, also back from free mode, until the
// document closes; a host gives a closed document's handle to the next one opened. A password
// that only a right answer let this computer see stays guarded once another document was current.
TEST_F(PasswordFieldSession, APasswordTypedWhereThereIsNoTextOutlastsAnotherDocument) {
  const std::filesystem::path other = work / "Other.aidoc";
  const std::string awayAndBack = openCommand(other) + "switch 1\n";
  const struct {
    const char* what;
    std::string record;  // the poster's, "{}" for none
    std::string script;
    std::vector<std::string> told;
    std::vector<std::string> saved;
    Shown shown;
  } cases[] = {
      {"typed, another document current, then this one again",
       "{}",
       typed("s3cret") + awayAndBack + kShowPanel + "save\n",
       {},
       {"boolean:true", "string:s3cret"},
       keeping("s3cret")},
      {"typed, another document current, this one again, a new password typed",
       "{}",
       typed("s3cret") + awayAndBack + typed("new") + kShowPanel + "save\n",
       {},
       {"boolean:true", "string:new"},
       keeping("new")},
      {"typed, free mode while another document is current, this one again, normal mode",
       "{}",
       typed("s3cret") + openCommand(other) + kFreeMode + "switch 1\n" + kFreeMode + kShowPanel +
           "save\n",
       {},
       {"boolean:true", "string:s3cret"},
       keeping("s3cret")},
      {"typed, a save, closed and opened again while another document is open",
       "{}",
       typed("s3cret") + "save\n" + awayAndBack + "close\n" + openCommand(poster()) + kShowPanel,
       {},
       {"boolean:true", "string:s3cret"},
       kGuarded},
      {"written elsewhere, the right answer typed, Extract, a save with Auto on, another "
       "document current, then this one again",
       writtenRecord(kElsewhereMachine, "s3cret", kElsewhereFontList),
       typed("s3cret") + kExtract + kAutoOn + "save\n" + awayAndBack + kShowPanel,
       {kSaved},
       {"boolean:true", "string:s3cret"},
       kGuarded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(home.path() / ".local/share/Tessery");
    writeDocument(poster(), {}, c.record);
    writeDocument(other, {});
    const SessionResult result = run(c.script);
    EXPECT_EQ(messages(result), c.told) << result.output;
    EXPECT_EQ(describeRecordInFile(poster()), c.saved);
    EXPECT_EQ(shownAfter(result, home.path()), c.shown) << result.output;
  }
}

// Delete on a computer that may not see the archive's password leaves the panel as for a
// document without a record, so the next archive is not guarded by a password no one typed;
// on the computer that wrote it the protection stays for the next archive.
TEST_F(PasswordFieldSession, DeleteWhereThePasswordIsHiddenLeavesNoProtection) {
  const char kDelete[] = "answer ok\nclick Typecask \"Delete font archive\"\n";
  const struct {
    const char* what;
    bool elsewhere;
    std::string flag, stored;
    Shown shown;
  } cases[] = {
      {"written elsewhere", true, "boolean:false", "string:", {"", false, true, "", false}},
      {"written here", false, "boolean:true", "string:s3cret", keeping("s3cret")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    archiveWith("s3cret");
    if (c.elsewhere) {
      auto document = nlohmann::json::parse(readFile(poster()));
      document["dictionary"]["b41x_Typecask"]["array"][4]["string"] = kElsewhereMachine;
      writeFile(poster(), document.dump());
      std::filesystem::remove_all(home.path() / ".local/share/Tessery");
    }
    const SessionResult result = run(kDelete + std::string(kShowPanel) + kUpdate + "save\n");
    EXPECT_EQ(messages(result),
              std::vector<std::string>{
                  "question: Remove all copies of the font files used in this document? -> OK"});
    EXPECT_EQ(shownAfter(result, home.path()), c.shown) << result.output;
    const auto record = describeRecordInFile(poster());
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[0], c.flag);
    EXPECT_EQ(record[1], c.stored);
    EXPECT_EQ(record[4], "string:" + qv::machineIdentifier());
  }
}

TEST_F(PasswordFieldSession, AFlyoutChoiceEndsTheEditAndKeepsTheProtection) {
  // The flyout ends the edit before the panel changes its mode, so the typed "x" is the
  // archive's password by then. No edit is in progress afterwards: free mode, the panel hidden
  // and shown again and the way back to normal mode leave the protection as the archive keeps
  // it.
  archiveWith("pw");
  const SessionResult result =
      run(std::string("key Typecask Password: x\n") + kFreeMode +
          "menu \"Tool Palettes\" Typecask\nmenu \"Tool Palettes\" Typecask\n" + kFreeMode +
          kShowPanel + kAutoOn + "save\n");
  EXPECT_EQ(messages(result), std::vector<std::string>{}) << result.output;
  const auto record = describeRecordInFile(poster());
  ASSERT_EQ(record.size(), 5u);
  EXPECT_EQ(record[0], "boolean:true");
  EXPECT_EQ(record[1], "string:pwx");
  EXPECT_EQ(shownAfter(result, home.path()), keeping("pwx"));
}

}  // namespace
