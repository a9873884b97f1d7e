// Reading an archive record: the settings it gives the panel, extraction beside the document,
// and deletion.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <random>

#include "ai_objects.h"
#include "archive/archive_record.h"
#include "archive/extract_archive.h"
#include "archive/password.h"
#include "base/globals.h"
#include "base/machine_identifier.h"
#include "dictionary.h"
#include "plugin/plugin.h"
#include "support/documents.h"
#include "support/linked_host.h"
#include "support/session.h"

namespace {

using namespace testing_support;

// Shown as an alert by extraction and as a warning by deletion.
const std::string kNotFound = "A Brindle41 Typecask Archive was not found in this Document.";
const std::string kWrongPassword = "alert: The password is incorrect.";
const std::string kUnableToAccess =
    "alert: Typecask was unable to access document dictionary font data.\\n\\nFonts were not "
    "extracted.";
const std::string kUnableToWrite =
    "alert: Typecask was unable to write the file to extract the fonts.\\n\\nFonts were not "
    "extracted.";
// The extracted file's name follows this text.
const std::string kSaved =
    "alert: Typecask has saved the fonts for this document in the document's folder in a file "
    "named: ";

// A dictionary whose record holds these entries (JSON values).
std::string withRecord(const std::vector<std::string>& entries) {
  // Entries are joined by commas; an empty vector gives an emptied record, an array without
  // entries.
  std::string list;
  for (const auto& entry : entries) list += (list.empty() ? "" : ",") + entry;
  return R"({"b41x_Typecask": {"array": [)" + list + "]}}";
}
std::string boolean(bool value) {
  return value ? R"({"boolean": true})" : R"({"boolean": false})";
}
std::string cString(const std::string& text) {
  // Built through nlohmann::json so quotes and backslashes in the text are escaped.
  return nlohmann::json{{"string", text}}.dump();
}
std::string binary(const std::string& bytes) {
  // Bytes are stored base64-encoded, the form the dictionary takes for binary entries.
  return nlohmann::json{{"binary", host::encodeBase64(bytes)}}.dump();
}

// Each test gets a fresh folder; TearDown fails the test if a host reference is still held.
class ArchiveReading : public ::testing::Test {
 protected:
  void SetUp() override { folder = freshFolder("reading"); }
  void TearDown() override {
    EXPECT_EQ(host::liveReferences().total(), 0) << "a host reference was not given back";
  }

  // Every document holds one DejaVuSans run; with the default name, extraction writes
  // Poster_fonts.zip beside it.
  void open(const std::string& dictionary, const std::string& name = "Poster.aidoc") {
    writeDocument(folder / name, {{{"DejaVuSans", "x"}}}, dictionary);
    ASSERT_TRUE(app.run("open " + scriptQuoted((folder / name).string())));
  }
  std::vector<std::string> extract() {
    app.mark();
    // Keeps the Answer so tests can check whether the typed password was taken.
    answer = tcask::extractArchive();
    return app.linesSinceMark();
  }
  std::filesystem::path zipFile() const { return folder / "Poster_fonts.zip"; }

  LinkedHost app{{.home = HostHome::Process}};
  std::filesystem::path folder;
  tcask::Answer answer = tcask::Answer::NotTaken;  // of the last extract()
};

TEST_F(ArchiveReading, SettingsFromTheRecord) {
  const std::string id = qv::machineIdentifier();
  const std::string zip = binary(zipHolding("Font.ttf", "fonts"));
  // Where entry 4 is not this computer's identifier, the password stays out of the panel unless it
  // was answered rightly since opening; free mode keeps it out even for a record written here,
  // though archivedHere is still set.
  const struct {
    const char* what;
    std::string dictionary;
    bool freeMode;
    bool required;
    std::string password;
    bool archivedHere;
    std::string tooltip;
    bool hasArchive;
    bool answeredBefore = false;  // the password answered rightly since the document opened
  } cases[] = {
      {"no record", "{}", false, false, "", false, "previous", false},
      {"emptied record", withRecord({}), false, false, "", false, "previous", false},
      {"not an array", R"({"b41x_Typecask": {"boolean": true}})", false, false, "", false,
       "previous", false},
      {"one entry", withRecord({boolean(true)}), false, false, "", false, "previous", false},
      // Only where this computer may see it does the password reach the panel.
      {"two entries", withRecord({boolean(true), cString("pw")}), false, true, "", false,
       "previous", false},
      {"three entries", withRecord({boolean(true), cString("pw"), zip}), false, true, "", false,
       "previous", true},
      {"four entries",
       withRecord({boolean(false), cString(""), zip, R"({"unicode": "Contains fonts:\nA"})"}),
       false, false, "", false, "Contains fonts:\nA", true},
      {"written here, empty list",
       withRecord({boolean(true), cString("pw"), zip, R"({"unicode": ""})", cString(id)}), false,
       true, "pw", true, "previous", true},
      {"written elsewhere",
       withRecord({boolean(true), cString("pw"), zip, R"({"unicode": "Contains fonts:\nB"})",
                   cString(id + "0")}),
       false, true, "", false, "Contains fonts:\nB", true},
      {"written elsewhere, answered rightly",
       withRecord({boolean(true), cString("pw"), zip, R"({"unicode": "Contains fonts:\nB"})",
                   cString(id + "0")}),
       false, true, "pw", true, "Contains fonts:\nB", true, true},
      {"entries of other kinds",
       withRecord({cString("true"), boolean(true), R"({"unicode": "zip"})",
                   cString("Contains fonts:\nC"), R"({"unicode": ")" + id + "\"}"}),
       false, false, "", false, "previous", true},
      {"free mode",
       withRecord({boolean(true), cString("pw"), zip, R"({"unicode": "Contains fonts:\nD"})",
                   cString(id)}),
       true, true, "", true, "Contains fonts:\nD", true},
  };
  // Each case opens its own document named after the case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.dictionary, std::string(c.what) + ".aidoc");
    theGlobals.freeModeOn = c.freeMode;
    // Stale values: whatever the record does not set ends cleared, while the tooltip stays
    // "previous"; a flag of another kind reads as not required.
    theGlobals.passwordRequired = true;
    theGlobals.password = "stale";
    app.plugin().archivedHere = c.answeredBefore;
    app.plugin().archiveTooltip = "previous";
    app.mark();
    app.plugin().readArchiveSettings();
    // Reading settings never writes to the transcript.
    EXPECT_TRUE(app.linesSinceMark().empty());
    EXPECT_EQ(theGlobals.passwordRequired, c.required);
    EXPECT_EQ(theGlobals.password, c.password);
    EXPECT_EQ(app.plugin().archivedHere, c.archivedHere);
    EXPECT_EQ(app.plugin().archiveTooltip, c.tooltip);
    // hasArchive is true from three entries on, even where entry 2 is not binary, as in "entries
    // of other kinds".
    EXPECT_EQ(tcask::hasArchive(), c.hasArchive);
  }
}

TEST_F(ArchiveReading, Extraction) {
  const std::string kZipBytes = zipHolding("Font.ttf", "fonts");
  const std::string zip = binary(kZipBytes);
  // Stored cut to 63 bytes; a typed password that matches in the first 63 bytes opens the archive,
  // while one differing in the 63rd byte does not.
  const std::string longPassword = std::string(70, 'L');
  // Comparison is exact, so "PW" and "pw " fail against "pw"; an empty stored password, or one
  // stored as a boolean, opens with anything typed; a flag of another kind leaves passwordRequired
  // as it was, which decides whether "x" is checked.
  const struct {
    const char* what;
    std::string dictionary;
    bool requiredBefore;
    std::string typed;
    std::string alert;
    bool requiredAfter;
    const std::string* written;
  } cases[] = {
      {"no record", "{}", false, "", "alert: " + kNotFound, false, nullptr},
      {"emptied record", withRecord({}), true, "", "alert: " + kNotFound, true, nullptr},
      {"not an array", R"({"b41x_Typecask": {"string": "x"}})", false, "", "alert: " + kNotFound,
       false, nullptr},
      {"flag only", withRecord({boolean(true)}), false, "", kUnableToAccess, true, nullptr},
      {"password, no ZIP", withRecord({boolean(true), cString("pw")}), false, "pw", kUnableToAccess,
       true, nullptr},
      {"password of other case", withRecord({boolean(true), cString("pw"), zip}), false, "PW",
       kWrongPassword, true, nullptr},
      {"password with a space", withRecord({boolean(true), cString("pw"), zip}), false, "pw ",
       kWrongPassword, true, nullptr},
      {"right password", withRecord({boolean(true), cString("pw"), zip}), false, "pw",
       kSaved + "Poster_fonts.zip", true, &kZipBytes},
      {"empty stored password", withRecord({boolean(true), cString(""), zip}), false, "anything",
       kSaved + "Poster_fonts.zip", true, &kZipBytes},
      {"no password required", withRecord({boolean(false), cString("pw"), zip}), true, "",
       kSaved + "Poster_fonts.zip", false, &kZipBytes},
      {"flag of another kind, required before", withRecord({cString("yes"), cString("pw"), zip}),
       true, "x", kWrongPassword, true, nullptr},
      {"flag of another kind, not required before",
       withRecord({cString("yes"), cString("pw"), zip}), false, "x", kSaved + "Poster_fonts.zip",
       false, &kZipBytes},
      {"password of another kind", withRecord({boolean(true), boolean(true), zip}), false, "x",
       kSaved + "Poster_fonts.zip", true, &kZipBytes},
      {"ZIP of another kind", withRecord({boolean(false), cString(""), R"({"unicode": "zip"})"}),
       false, "", kUnableToAccess, false, nullptr},
      {"long password, typed whole",
       withRecord({boolean(true), cString(tcask::storedPassword(longPassword)), zip}), false,
       longPassword, kSaved + "Poster_fonts.zip", true, &kZipBytes},
      {"long password, typed differently past 63 bytes",
       withRecord({boolean(true), cString(tcask::storedPassword(longPassword)), zip}), false,
       std::string(63, 'L') + "different", kSaved + "Poster_fonts.zip", true, &kZipBytes},
      // A record written elsewhere may keep more than this computer's product stores.
      {"long password stored whole, typed whole",
       withRecord({boolean(true), cString(longPassword), zip}), false, longPassword,
       kSaved + "Poster_fonts.zip", true, &kZipBytes},
      {"long password, typed differently within 63 bytes",
       withRecord({boolean(true), cString(tcask::storedPassword(longPassword)), zip}), false,
       std::string(62, 'L') + "x" + std::string(7, 'L'), kWrongPassword, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed so the existence check afterwards reflects only this case.
    std::filesystem::remove(zipFile());
    std::string ignored;
    // Closes the previous case's document; the result is not checked, since before the first case
    // there is none.
    app.run("close", &ignored);  // the previous case's document, if any
    open(c.dictionary);
    theGlobals.passwordRequired = c.requiredBefore;
    theGlobals.password = c.typed;
    // Every case writes exactly one line.
    EXPECT_EQ(extract(), std::vector<std::string>{c.alert});
    // Taken: a password was asked for and the answer opened the archive, written or not.
    const bool opened = c.alert != kWrongPassword && c.alert != "alert: " + kNotFound;
    EXPECT_EQ(answer, c.requiredAfter && opened ? tcask::Answer::Taken : tcask::Answer::NotTaken);
    EXPECT_EQ(theGlobals.passwordRequired, c.requiredAfter);
    EXPECT_EQ(std::filesystem::exists(zipFile()), c.written != nullptr);
    if (c.written) {
      EXPECT_EQ(readFile(zipFile()), *c.written);
    }
  }
}

TEST_F(ArchiveReading, AZipThatDoesNotReadIsNeverWritten) {
  const std::string whole = zipHolding("Font.ttf", "fonts");
  // The member's data follows its local header and name: its index stays whole.
  std::string damaged = whole;
  // The ZIP local header has 30 fixed bytes; with the 8-byte name that makes 38, so the flipped
  // byte at 40 lies beyond them.
  damaged[30 + std::string("Font.ttf").size() + 2] ^= 0x20;
  // Bit 0 of the member's flags in the central directory: the index still reads, but the
  // member, now taken as encrypted, cannot be opened.
  std::string encrypted = whole;
  // "PK\x01\x02" begins the central directory record, and its flag field starts 8 bytes in.
  encrypted[encrypted.find("PK\x01\x02") + 8] ^= 0x01;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut", whole.substr(0, whole.size() - 1)},
      {"garbled", std::string(whole).replace(whole.size() / 2, 4, "????")},
      {"damaged data", damaged},
      {"a member that cannot be opened", encrypted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open(withRecord({boolean(false), cString(""), binary(c.bytes)}),
         std::string(c.what) + ".aidoc");
    const auto extracted = folder / (std::string(c.what) + "_fonts.zip");
    // A file from an earlier extraction sits where this one would go; every case must leave it
    // untouched.
    writeFile(extracted, "the fonts extracted last week");
    EXPECT_EQ(extract(), std::vector<std::string>{kUnableToAccess});
    EXPECT_EQ(readFile(extracted), "the fonts extracted last week");
  }
}

// libzip reads no bytes as a ZIP without members, as a rebuild does.
TEST_F(ArchiveReading, AnEmptyZipEntryGivesAnEmptyFile) {
  // An empty binary entry still gives the saved alert and a zero-byte file.
  open(withRecord({boolean(false), cString(""), binary("")}));
  EXPECT_EQ(extract(), std::vector<std::string>{kSaved + "Poster_fonts.zip"});
  ASSERT_TRUE(std::filesystem::exists(zipFile()));
  EXPECT_EQ(std::filesystem::file_size(zipFile()), 0u);
}

TEST_F(ArchiveReading, ExtractingTwiceReplacesTheFile) {
  const std::string first = zipHolding("Font.ttf", "first");
  const std::string second = zipHolding("Font.ttf", "second");
  open(withRecord({boolean(false), cString(""), binary(first)}));
  EXPECT_EQ(extract(), std::vector<std::string>{kSaved + "Poster_fonts.zip"});
  EXPECT_EQ(readFile(zipFile()), first);
  ASSERT_TRUE(app.run("close"));
  // The second document has the same name, so its ZIP goes to the same path and replaces the
  // first.
  open(withRecord({boolean(false), cString(""), binary(second)}));
  EXPECT_EQ(extract(), std::vector<std::string>{kSaved + "Poster_fonts.zip"});
  EXPECT_EQ(readFile(zipFile()), second);
}

TEST_F(ArchiveReading, AFailedExtractionKeepsTheFileThatWasThere) {
  // 64 KB that do not compress.
  std::mt19937 random(7);
  std::string font(64 * 1024, '\0');
  for (auto& byte : font) byte = char(random());
  open(withRecord({boolean(false), cString(""), binary(zipHolding("Font.ttf", font))}));
  writeFile(zipFile(), "the fonts extracted last week");

  // Writes beyond 4 KB fail (as on a full disk).
  struct rlimit before {};
  ::getrlimit(RLIMIT_FSIZE, &before);
  // With SIGXFSZ ignored, a write past the size limit returns an error instead of ending the
  // process.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit drops, to 4096 bytes; the hard limit stays, so the old limit can be
  // restored.
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const auto lines = extract();
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(lines, std::vector<std::string>{kUnableToWrite});
  EXPECT_EQ(readFile(zipFile()), "the fonts extracted last week");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    left.push_back(entry.path().filename().string());
  // The folder must hold only the document and the old ZIP: a failed write leaves no partial file
  // behind.
  EXPECT_EQ(left.size(), 2u) << "the document and the old ZIP only, no partial file: "
                             << testing::PrintToString(left);

  std::filesystem::remove(zipFile());
  // A folder now stands at the ZIP's path, so the write fails again and what the folder holds
  // stays.
  std::filesystem::create_directory(zipFile());
  writeFile(zipFile() / "inside", "kept");
  EXPECT_EQ(extract(), std::vector<std::string>{kUnableToWrite});
  EXPECT_EQ(readFile(zipFile() / "inside"), "kept");
}

TEST_F(ArchiveReading, DocumentFolderWithCharactersBeyondAscii) {
  // Folder and document names carry multi-byte UTF-8 characters, and the document name has a
  // second dot.
  folder = freshFolder("Schriften \xC3\x84\xC3\x96\xC3\x9C \xE5\xAD\x97\xE4\xBD\x93");
  const std::string zip = zipHolding("Font.ttf", "fonts");
  open(withRecord({boolean(false), cString(""), binary(zip)}), "Plak\xC3\xA1t.v2.aidoc");
  // Only the last extension is dropped from the document name.
  EXPECT_EQ(extract(), std::vector<std::string>{kSaved + "Plak\xC3\xA1t.v2_fonts.zip"});
  EXPECT_EQ(readFile(folder / "Plak\xC3\xA1t.v2_fonts.zip"), zip);
}

TEST_F(ArchiveReading, Deletion) {
  // A full five-entry record that the delete either keeps or empties.
  const std::string full = withRecord({boolean(true), cString("pw"), R"({"binary": "Zm9udHM="})",
                                       R"({"unicode": "Contains fonts:\nA"})", cString("ID")});
  const std::string question =
      "question: Remove all copies of the font files used in this document?";
  // Cancel keeps all five entries; OK, clicked or by default, empties the record but keeps its
  // key; with no record or an emptied one a warning follows and nothing is created or modified;
  // free mode asks nothing and changes nothing.
  const struct {
    const char* what;
    std::string dictionary;
    std::string answer;  // script line before the click
    bool freeMode;
    std::vector<std::string> lines;
    size_t entriesAfter;  // (size_t)-1: no record
  } cases[] = {
      {"cancel", full, "answer cancel", false, {question + " -> Cancel"}, 5},
      {"ok", full, "answer ok", false, {question + " -> OK"}, 0},
      {"ok by default", full, "", false, {question + " -> OK"}, 0},
      {"ok, no record",
       "{}",
       "answer ok",
       false,
       {question + " -> OK", "warning: " + kNotFound},
       size_t(-1)},
      {"ok, emptied record",
       withRecord({}),
       "answer ok",
       false,
       {question + " -> OK", "warning: " + kNotFound},
       0},
      {"free mode", full, "", true, {}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.dictionary, std::string(c.what) + ".aidoc");
    theGlobals.freeModeOn = c.freeMode;
    // Set before each case so the check below shows the delete turns it off, free mode included.
    theGlobals.autoArchive = true;
    // With no answer queued, the question takes its default, OK.
    if (!c.answer.empty()) {
      ASSERT_TRUE(app.run(c.answer));
    }
    app.mark();
    app.plugin().onDeleteButton();
    EXPECT_EQ(app.linesSinceMark(), c.lines);
    EXPECT_FALSE(theGlobals.autoArchive) << "automatic archiving is off in every case";
    // Only emptying a record that had entries marks the document modified.
    EXPECT_EQ(app.host().documents.current()->modified, c.entriesAfter == 0 && c.dictionary == full)
        << "modified where it emptied a record";
    if (c.entriesAfter == size_t(-1)) {
      EXPECT_EQ(currentRecord(app.host()), nullptr) << "nothing is created";
    } else {
      ASSERT_NE(currentRecord(app.host()), nullptr) << "the key stays";
      EXPECT_EQ(currentRecord(app.host())->entries.size(), c.entriesAfter);
    }
    // A queued answer must be used up by the question.
    EXPECT_FALSE(app.host().dialogs.nextAnswer.has_value());
  }
  theGlobals.freeModeOn = false;
  // The second document opened was the "ok" case, whose record the delete emptied.
  ASSERT_TRUE(app.run("switch 2"));  // "ok": emptied by the delete
  EXPECT_FALSE(tcask::hasArchive());
  // An emptied record reads as no archive at all.
  EXPECT_EQ(extract(), std::vector<std::string>{"alert: " + kNotFound});
}

}  // namespace

namespace {

TEST(ArchiveWithoutDocument, NothingBreaksWhenNoDocumentIsOpen) {
  LinkedHost app{{.home = HostHome::Process}};
  theGlobals.passwordRequired = true;
  theGlobals.password = "stale";
  // With no document, reading settings clears the flag and the password, the update writes
  // nothing, and only extraction reports; no host reference is left.
  app.mark();
  EXPECT_FALSE(tcask::hasArchive());
  app.plugin().readArchiveSettings();
  app.plugin().updateArchive();
  tcask::extractArchive();
  EXPECT_FALSE(theGlobals.passwordRequired);
  EXPECT_EQ(theGlobals.password, "");
  EXPECT_EQ(app.linesSinceMark(), std::vector<std::string>{"alert: " + kNotFound});
  EXPECT_EQ(host::liveReferences().total(), 0);
}

}  // namespace
