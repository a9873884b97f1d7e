// Files and texts the host is handed that are out to harm it: named pipes where files belong,
// documents nested without end, catalogues with values of the wrong type, and control
// characters meant for the terminal. The host refuses them with a message naming the file and
// goes on where it can; it never hangs, crashes or lets the input drive the terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "documents.h"
#include "support/host_run.h"
#include "support/panel_documents.h"
#include "support/session.h"
#include "transcript.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Creates any missing parent folders, then a FIFO that only the owner can read and write. mkfifo
// fails on an existing path, so each case passes a name of its own. An ASSERT here ends only this
// helper: the test is marked failed and carries on.
void makePipe(const fs::path& file) {
  fs::create_directories(file.parent_path());
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
}

// A document whose brackets nest `depth` deep: the dictionary and its key's object take two
// levels, each typed list two more, and the innermost value one (a boolean) or two (an empty
// list).
std::string nestedDocument(int depth) {
  // The levels add up to 2 + 2 × lists + 1 or 2. For 256, lists = 126 and 253 is odd, so an empty
  // list ends it: 2 + 252 + 2 = 256. For 257, lists = 127 and the remainder is 0, so a boolean
  // ends it: 2 + 254 + 1 = 257.
  const int lists = (depth - 3) / 2;
  std::string text = R"({"dictionary": {"deep": )";
  for (int i = 0; i < lists; ++i) text += R"({"array": [)";
  text += (depth - 3) % 2 ? R"({"array": []})" : R"({"boolean": true})";
  // Each "]}" closes a list and then its typed object, in the reverse of the order they were
  // opened. The final "}}" closes the key's object and the outer one.
  for (int i = 0; i < lists; ++i) text += "]}";
  return text + "}}";
}

// Bytes that would move the cursor, clear the screen or ring the bell if printed as they are.
bool drivesTheTerminal(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Tab and carriage return count as well: among the C0 controls, only the newline is let
    // through.
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    // UTF-8 encodes the C1 controls U+0080 to U+009F as 0xC2 followed by 0x80 to 0x9F. So 0xC2
    // 0x9B, the one-byte CSI, is caught, while 0xC2 0xA0, the no-break space, passes.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
      return true;
  }
  return false;
}

TEST(HostHostileInput, RefusedFilesEndTheSessionWithAMessageNamingThem) {
  TemporaryHome home;
  const fs::path folder = home.path() / "input";
  const struct {
    const char* name;
    std::function<void()> prepare;
    std::string command;
    std::string message;
  } cases[] = {
      {"a document that is a named pipe", [&] { makePipe(folder / "Pipe.aidoc"); },
       "open " + scriptQuoted((folder / "Pipe.aidoc").string()),
       "cannot read the document " + (folder / "Pipe.aidoc").string() + ": not a regular file"},
      {"a catalogue that is a named pipe", [&] { makePipe(folder / "pipe.json"); },
       "option fonts " + scriptQuoted((folder / "pipe.json").string()),
       "cannot read the font catalogue " + (folder / "pipe.json").string() +
           ": not a regular file"},
      {"a document nested 50,000 levels deep",
       [&] { writeFile(folder / "Deep.aidoc", nestedDocument(50000)); },
       "open " + scriptQuoted((folder / "Deep.aidoc").string()),
       (folder / "Deep.aidoc").string() + ": nested more than 256 levels deep"},
      {"\"activated\" that is a text",
       [&] {
         // Only the second font is wrong, and the message counts fonts from 1, hence font 2 ("B").
         writeFile(folder / "yes.json",
                   R"({"fonts": [{"name": "A"}, {"name": "B", "activated": "yes"}]})");
       },
       "option fonts " + scriptQuoted((folder / "yes.json").string()),
       (folder / "yes.json").string() + ": font 2 (\"B\"): \"activated\" must be true or false"},
      {"\"fullName\" that is a number",
       [&] { writeFile(folder / "number.json", R"({"fonts": [{"name": "A", "fullName": 7}]})"); },
       "option fonts " + scriptQuoted((folder / "number.json").string()),
       (folder / "number.json").string() + ": font 1 (\"A\"): \"fullName\" must be a text"},
      {"\"files\" that hold a number",
       [&] {
         // The number is the list's second entry, so the host must check every entry, not just the
         // first.
         writeFile(folder / "files.json", R"({"fonts": [{"name": "A", "files": ["a.ttf", 3]}]})");
       },
       "option fonts " + scriptQuoted((folder / "files.json").string()),
       (folder / "files.json").string() + ": font 1 (\"A\"): \"files\" must be a list of texts"},
      {"a name that is no text",
       [&] { writeFile(folder / "name.json", R"({"fonts": [{"name": ["A"]}]})"); },
       "option fonts " + scriptQuoted((folder / "name.json").string()),
       (folder / "name.json").string() + ": font 1: every font needs a \"name\""},
      {"a password that is not UTF-8, saved in the document", [] {},
       "start\nmenu \"Tool Palettes\" Typecask\nnew " +
           scriptQuoted((folder / "New.aidoc").string()) +
           "\ntype Typecask \"Password:\" \"\xFF\xFE\"\nsave",
       "cannot write the document " + (folder / "New.aidoc").string() +
           ": a text in it is not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case prepares nothing: its document comes from the session's own new command and is
    // refused at save.
    c.prepare();
    HostRun run;
    run.script = c.command + "\n";
    // Opening a FIFO for reading blocks until a writer opens it, and none does here. A host that
    // read the pipe as a file would stall until this timeout fails the case.
    run.timeout = std::chrono::seconds(30);
    const auto result = runHost(run);
    EXPECT_FALSE(result.timedOut) << "the host hung";
    EXPECT_EQ(result.exitCode, 1) << result.errorOutput;
    // A substring search, since the host may write other text before or after the message.
    EXPECT_NE(result.errorOutput.find(c.message), std::string::npos) << result.errorOutput;
  }
}

TEST(HostHostileInput, DocumentsNestedDeeplyButWithinTheLimitStillOpen) {
  const auto folder = freshFolder("nested") / "Nested.aidoc";
  // The limit is 256: depths 255 and 256 must open, and 257 is the first depth refused.
  const struct {
    int depth;
    bool opens;
  } cases[] = {{255, true}, {256, true}, {257, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    writeFile(folder, nestedDocument(c.depth));
    host::Document document;
    std::string error;
    EXPECT_EQ(host::readDocument(folder, document, error), c.opens) << error;
    if (!c.opens) {
      EXPECT_NE(error.find("nested more than 256 levels deep"), std::string::npos);
    }
  }
  // Brackets inside texts are no nesting.
  host::Document document;
  std::string error;
  // Three object levels hold one string with a thousand '[' and an escaped quote followed by '{'.
  // A reader that counted those brackets, or ended the string at the escaped quote, would pass 256
  // levels.
  EXPECT_TRUE(host::parseDocument(
      R"({"dictionary": {"k": {"string": ")" + std::string(1000, '[') + R"(\"{"}}})", document,
      error))
      << error;
}

TEST(HostHostileInput, AHostPreferencesFileThatIsANamedPipeReadsAsUnreadable) {
  TemporaryHome home;
  const fs::path file = home.path() / ".config/typecask-host/host-preferences";
  makePipe(file);
  HostRun run;
  run.script = "option host-version 28\nstart\nquit\n";
  run.timeout = std::chrono::seconds(60);
  const auto result = runHost(run);
  ASSERT_FALSE(result.timedOut) << "the host hung at start-up";
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  // Version 28 against a plug-in built for 29 shows this alert unless stored preferences say it
  // was already shown, so the alert proves the pipe was read as no preferences.
  EXPECT_NE(result.output.find("alert: The Typecask plugin was built"), std::string::npos)
      << "start-up went on as with no preferences";
  struct stat info {};
  // lstat looks at the entry itself, so a pipe swapped for a regular file would fail this check.
  ASSERT_EQ(::lstat(file.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was left where it was";
}

TEST(HostTranscript, EscapesEveryControlCharacter) {
  // Printable UTF-8 and the no-break space stand as they are. Other control bytes, and bytes that
  // are not valid UTF-8 (overlong forms included), become a lowercase \xNN, while newline,
  // carriage return and tab take their short escapes.
  const std::pair<std::string, std::string> cases[] = {
      {"plain text, \xE2\x82\xAC and \xE5\xAD\x97", "plain text, \xE2\x82\xAC and \xE5\xAD\x97"},
      {"two\nlines\r\n", "two\\nlines\\r\\n"},
      {"tab\there", "tab\\there"},
      {"\x1b[2Jclear", "\\x1b[2Jclear"},
      {"bell\a", "bell\\x07"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"del\x7f", "del\\x7f"},
      {"c1 csi \xC2\x9B"
       "31m",
       "c1 csi \\xc2\\x9b31m"},
      {"not utf-8 \xFF\xFE \xC3(", "not utf-8 \\xff\\xfe \\xc3("},
      {"overlong \xC0\x9B", "overlong \\xc0\\x9b"},
      {"no-break space \xC2\xA0", "no-break space \xC2\xA0"},
  };
  for (const auto& [text, shown] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(host::Transcript::escape(text), shown);
    host::Transcript transcript;
    transcript.setEcho(false);
    transcript.raw(text);
    // Even "two\nlines\r\n" must come out as one escaped line.
    EXPECT_EQ(transcript.lines().back(), shown) << "lines printed as they stand";
  }
}

TEST(HostTranscript, NothingFromADocumentReachesTheTerminalRaw) {
  TemporaryHome home;
  const fs::path folder = home.path() / "work";
  // A record whose font list carries escape sequences and a bell; it is shown as a tooltip.
  const std::string record =
      R"({"b41x_Typecask": {"array": [{"boolean": false}, {"string": ""},)"
      R"( {"binary": "UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA=="},)"
      R"( {"unicode": "Contains fonts:\n\u001b[2J\u001b]0;owned\u0007Evil\u009b31m"},)"
      R"( {"string": "ELSEWHERE"}]}})";
  // The record's font list, which the panel shows as a tooltip, carries ESC, BEL and U+009B.
  writeDocument(folder / "Evil.aidoc", {{{"DejaVuSans", "x"}}}, record);
  // A key that the host refuses, and prints in its message.
  writeFile(folder / "Bad.aidoc", R"({"dictionary": {"\u001b[31mkey\u0007": {"float": 1}}})");
  const auto shown = runSession("start\nmenu \"Tool Palettes\" Typecask\n" +
                                openCommand(folder / "Evil.aidoc") + "show panel:Typecask\nquit\n");
  ASSERT_EQ(shown.exitCode, 0) << shown.errorOutput;
  // The JSON \n arrives as a real newline and is shown escaped again. U+009B, stored as 0xC2 0x9B
  // in UTF-8, shows as two escaped bytes.
  EXPECT_NE(shown.output.find("tooltip \"Contains fonts:\\n\\x1b[2J\\x1b]0;owned\\x07Evil"
                              "\\xc2\\x9b31m\""),
            std::string::npos)
      << shown.output;
  EXPECT_FALSE(drivesTheTerminal(shown.output));

  // The key holds ESC and BEL, and the host quotes it in its refusal on standard error.
  const auto refused = runSession(openCommand(folder / "Bad.aidoc"));
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.errorOutput.find("dictionary key \"\\x1b[31mkey\\x07\""), std::string::npos)
      << refused.errorOutput;
  EXPECT_FALSE(drivesTheTerminal(refused.errorOutput));
}

}  // namespace
