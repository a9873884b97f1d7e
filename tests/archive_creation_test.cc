// Building the font archive: which fonts and files go into the record, what the user is told,
// and what the record holds when a step fails.
#include <gtest/gtest.h>

#include <cstdio>

#include "ai_objects.h"
#include "archive/archive_record.h"
#include "archive/build_archive.h"
#include "base/globals.h"
#include "base/machine_identifier.h"
#include "hdi/core/controls.h"
#include "plugin/host_suites.h"
#include "plugin/plugin.h"
#include "sdk/ai_array_suite.h"
#include "support/documents.h"
#include "support/linked_host.h"
#include "support/panel_session.h"
#include "support/session.h"

namespace {

using namespace testing_support;

// Tooltip text expected whenever the font list names no font, including a list that holds only its
// heading.
const char kNoFonts[] = "No fonts were added to the archive";
// Transcript line written once an update gets as far as copying font files; an update that stops
// earlier, as for a document without text, writes nothing.
const char kProgress[] = "progress: Copying Font Files...";
// Start of the host alert for fonts that are not activated; each display name follows, ended by a
// backslash-n pair, because the transcript writes newlines escaped.
const std::string kNotActivatedAlert =
    "host-alert: These Fonts are not Activated and Could Not Be Copied by Typecask:\\n\\n";

// Keeps only the member names, in the order zipMembers gives them, for checks where the file
// contents do not matter.
std::vector<std::string> memberNames(const std::string& zip) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : zipMembers(zip)) names.push_back(name);
  return names;
}

// Each test gets a fresh folder and a host with the plugin loaded; TearDown fails the test if any
// host reference is still held.
class ArchiveCreation : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = freshFolder("creation");
    // The plugin reads the typed password from this field when it builds a record; PasswordEntry
    // sets the field's text and shows that theGlobals.password is not what gets stored.
    passwordField = hdi::core::TextField({0, 0}, "", 100, true);
    app.plugin().passwordField = passwordField;
  }
  void TearDown() override {
    EXPECT_EQ(host::liveReferences().total(), 0) << "a host reference was not given back";
  }

  // Each call writes a new numbered document, so the third call writes "Document 3.aidoc" and
  // earlier documents stay open; the ASSERT here ends only this helper, not the calling test.
  void open(const std::vector<Frame>& frames, const std::string& dictionary = "{}") {
    const auto file = folder / ("Document " + std::to_string(++documents) + ".aidoc");
    writeDocument(file, frames, dictionary);
    ASSERT_TRUE(app.run("open " + scriptQuoted(file.string())));
  }
  // Every call rewrites the same catalogue.json, so the latest call decides which fonts the plugin
  // knows; in CatalogueFont the last field set to false marks a font not activated, as the tests
  // use it.
  void useCatalogue(const std::vector<CatalogueFont>& fonts) {
    writeCatalogue(folder / "catalogue.json", fonts);
    ASSERT_TRUE(app.run("option fonts " + scriptQuoted((folder / "catalogue.json").string())));
  }
  // Updates the archive and answers the transcript lines it made.
  std::vector<std::string> update() {
    // Marking first means the answer holds only the lines this update wrote.
    app.mark();
    app.plugin().updateArchive();
    return app.linesSinceMark();
  }
  std::vector<std::string> record() {
    // Each entry is described as "kind:value"; "(none)" stands for no record under the key at all.
    return currentRecord(app.host()) ? describeRecord(*currentRecord(app.host()))
                                     : std::vector<std::string>{"(none)"};
  }
  bool modified() { return app.host().documents.current()->modified; }

  LinkedHost app{{.home = HostHome::Process}};
  std::filesystem::path folder;
  hdi::core::TextField passwordField;
  // Only counts documents, to name their files.
  int documents = 0;
};

// A document without text gets a record of two entries only, the password flag and the password,
// with no ZIP; hasArchive is false, yet the document is marked modified.
TEST_F(ArchiveCreation, DocumentWithoutText) {
  open({});
  EXPECT_TRUE(update().empty()) << "no progress, no alert";
  EXPECT_EQ(record(), (std::vector<std::string>{"boolean:false", "string:"}));
  EXPECT_FALSE(tcask::hasArchive());
  EXPECT_FALSE(app.plugin().archivedHere);
  EXPECT_EQ(app.plugin().archiveTooltip, kNoFonts);
  EXPECT_TRUE(modified());
}

TEST_F(ArchiveCreation, FontsWithoutFiles) {
  // The catalogue knows Ghost-Regular but gives it no file, and the other two names are in no
  // catalogue; none of them reaches the ZIP and none is alerted, not even the font that is not
  // activated.
  useCatalogue({{"Ghost-Regular", "Ghost", {}, false}});
  open({{{"NoSuchFont-Regular", "a"}, {"Ghost-Regular", "b"}}, {{"AlsoMissing", "c"}}});
  EXPECT_EQ(update(), std::vector<std::string>{kProgress}) << "nothing is reported";
  const auto held = record();
  // A full record holds five entries: password flag, password, ZIP, font list and the identifier
  // of the computer that wrote it.
  ASSERT_EQ(held.size(), 5u);
  EXPECT_EQ(held[3], "unicode:Contains fonts:");
  EXPECT_EQ(held[4], "string:" + qv::machineIdentifier());
  EXPECT_TRUE(memberNames(zipOfRecord(*currentRecord(app.host()))).empty());
  EXPECT_TRUE(tcask::hasArchive());
  EXPECT_TRUE(app.plugin().archivedHere);
  // The list holds only its heading, so the tooltip falls back to kNoFonts.
  EXPECT_EQ(app.plugin().archiveTooltip, kNoFonts);
}

TEST_F(ArchiveCreation, AtMostAHundredFilesFirstByName) {
  std::vector<CatalogueFont> fonts;
  std::vector<Frame> frames;
  // Fonts are made from Face149 down to Face000, yet the ZIP holds F000.ttf to F099.ttf: members
  // are ordered by name and cut at 100, whatever the order of the runs.
  for (int i = 149; i >= 0; --i) {
    char name[32], file[32];
    std::snprintf(name, sizeof name, "Face%03d", i);
    std::snprintf(file, sizeof file, "files/F%03d.ttf", i);
    writeFile(folder / file, std::string("font file ") + name);
    // name + 4 skips "Face", so Face042 gets the display name "Face 042".
    fonts.push_back({name, std::string("Face ") + (name + 4), {file}, true});
    frames.push_back({{name, "text"}});
  }
  useCatalogue(fonts);
  open(frames);
  update();

  const auto members = zipMembers(zipOfRecord(*currentRecord(app.host())));
  ASSERT_EQ(members.size(), 100u);
  std::string list = "Contains fonts:";
  for (int i = 0; i < 150; ++i) {
    char file[32], name[32];
    std::snprintf(file, sizeof file, "F%03d.ttf", i);
    std::snprintf(name, sizeof name, "Face%03d", i);
    if (i < 100) {
      EXPECT_EQ(members[size_t(i)].first, file);
      EXPECT_EQ(members[size_t(i)].second, std::string("font file ") + name);
    }
    // The list keeps all 150 names, including the 50 whose files were left out of the ZIP.
    list += std::string("\nFace ") + (name + 4);
  }
  EXPECT_EQ(record()[3], "unicode:" + list) << "every copied font is listed";
  EXPECT_EQ(app.plugin().archiveTooltip, list);
  // One progress update per font, 150 in all, and the progress dialog is closed at the end.
  EXPECT_EQ(app.host().dialogs.progress.updates, 150);
  EXPECT_FALSE(app.host().dialogs.progress.shown);
}

TEST_F(ArchiveCreation, TwoFontsWithOneFileName) {
  // Both files are named Shared.ttf; the one met first in run order keeps the name and the other
  // becomes "Shared 2.ttf", which sorts first because a space (0x20) comes before a dot (0x2E).
  writeFile(folder / "a" / "Shared.ttf", "from A");
  writeFile(folder / "b" / "Shared.ttf", "from B");
  useCatalogue(
      {{"FontA", "Font A", {"a/Shared.ttf"}, true}, {"FontB", "Font B", {"b/Shared.ttf"}, true}});
  using Members = std::vector<std::pair<std::string, std::string>>;
  // In the first case FontA's run comes first, in the second FontB's frame does, so the renamed
  // file swaps; the font list stays alphabetical in both.
  const std::pair<std::vector<Frame>, Members> cases[] = {
      {{{{"FontA", "1"}, {"FontB", "2"}}}, {{"Shared 2.ttf", "from B"}, {"Shared.ttf", "from A"}}},
      {{{{"FontB", "1"}}, {{"FontA", "2"}}},
       {{"Shared 2.ttf", "from A"}, {"Shared.ttf", "from B"}}},
  };
  for (const auto& [frames, members] : cases) {
    SCOPED_TRACE(members[0].second);
    // Each case opens its own document, so the second update does not see the first case's record.
    open(frames);
    update();
    EXPECT_EQ(zipMembers(zipOfRecord(*currentRecord(app.host()))), members)
        << "both files, the one met first under its own name";
    EXPECT_EQ(record()[3], "unicode:Contains fonts:\nFont A\nFont B");
  }
}

// The run's font as the text engine has it wins over the character inspector's.
TEST_F(ArchiveCreation, TheTextEngineNamesTheFontOfARun) {
  writeFile(folder / "Engine.ttf", "engine");
  writeFile(folder / "Inspector.ttf", "inspector");
  useCatalogue({{"Engine-Regular", "Engine", {"Engine.ttf"}, true},
                {"Inspector-Regular", "Inspector", {"Inspector.ttf"}, true}});
  const auto file = folder / "Two sources.aidoc";
  // The document is written by hand so that one run can carry both a "font" and an "inspectorFont"
  // value.
  writeFile(file, R"({"textFrames": [{"runs": [{"text": "a", "font": "Engine-Regular",
                                                 "inspectorFont": "Inspector-Regular"}]}]})");
  ASSERT_TRUE(app.run("open " + scriptQuoted(file.string())));
  update();
  const auto held = record();
  ASSERT_EQ(held.size(), 5u);
  EXPECT_EQ(held[3], "unicode:Contains fonts:\nEngine");
  // Only the file of the text engine's font is copied.
  EXPECT_EQ(memberNames(zipOfRecord(*currentRecord(app.host()))),
            std::vector<std::string>{"Engine.ttf"});
}

TEST_F(ArchiveCreation, AFontFileThatIsGoneByTheCopyIsLeftOutQuietly) {
  writeFile(folder / "Here.ttf", "here");
  writeFile(folder / "Gone.ttf", "gone");
  useCatalogue({{"Here", "Here", {"Here.ttf"}, true}, {"Gone", "Gone", {"Gone.ttf"}, true}});
  open({{{"Here", "1"}, {"Gone", "2"}}});
  // Removed after the document is opened and before the update, so copying this file fails during
  // the build.
  std::filesystem::remove(folder / "Gone.ttf");  // the host still names it
  EXPECT_EQ(update(), std::vector<std::string>{kProgress}) << "a failed copy is not reported";
  const auto members = zipMembers(zipOfRecord(*currentRecord(app.host())));
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0], std::make_pair(std::string("Here.ttf"), std::string("here")));
  EXPECT_EQ(record()[3], "unicode:Contains fonts:\nHere") << "only what was copied is listed";
  EXPECT_TRUE(tcask::hasArchive());
}

// A font that is not activated still has its file copied, but it is named in the alert instead of
// the list; DejaVuSans, which the catalogue does not name, is still found and copied.
TEST_F(ArchiveCreation, NotActivatedFontsAreArchivedButNotListed) {
  writeFile(folder / "Ghosty.ttf", "ghost font");
  useCatalogue({{"Ghosty", "Ghosty Font", {"Ghosty.ttf"}, false}});
  // Ghosty is used by three runs across two frames, yet the alert names it once.
  open({{{"Ghosty", "a"}, {"DejaVuSans", "b"}, {"Ghosty", "c"}}, {{"Ghosty", "d"}}});
  const auto lines = update();
  EXPECT_EQ(lines, (std::vector<std::string>{kProgress, kNotActivatedAlert + "Ghosty Font\\n"}))
      << "named once, however many runs use it";
  EXPECT_EQ(memberNames(zipOfRecord(*currentRecord(app.host()))),
            (std::vector<std::string>{"DejaVuSans.ttf", "Ghosty.ttf"}));
  EXPECT_EQ(record()[3], "unicode:Contains fonts:\nDejaVu Sans");
  EXPECT_EQ(record().size(), 5u);
}

// "DejaVu Sans" occurs in "DejaVu Sans Bold", and is still another font.
TEST_F(ArchiveCreation, AFontIsLeftOutOfTheListOnlyByItsOwnName) {
  // Only DejaVu Sans Bold is not activated here; DejaVu Sans must stay in the list though its name
  // is part of the bold font's.
  useCatalogue(
      {{"DejaVuSans-Bold", "DejaVu Sans Bold", {installedFontFile("DejaVuSans-Bold")}, false}});
  open({{{"DejaVuSans", "Sans"}, {"DejaVuSans-Bold", "Sans Bold"}, {"DejaVuSerif", "Serif"}}});
  const auto lines = update();
  EXPECT_EQ(lines.back(), kNotActivatedAlert + "DejaVu Sans Bold\\n");
  EXPECT_EQ(record()[3], "unicode:Contains fonts:\nDejaVu Sans\nDejaVu Serif");
  EXPECT_EQ(memberNames(zipOfRecord(*currentRecord(app.host()))),
            (std::vector<std::string>{"DejaVuSans-Bold.ttf", "DejaVuSans.ttf", "DejaVuSerif.ttf"}));

  useCatalogue(
      {{"DejaVuSans-Bold", "DejaVu Sans Bold", {installedFontFile("DejaVuSans-Bold")}, false},
       {"DejaVuSans", "DejaVu Sans", {installedFontFile("DejaVuSans")}, false}});
  // A new document with the runs in another order; the alert lists names in the order the runs are
  // met.
  open({{{"DejaVuSans-Bold", "Sans Bold"}, {"DejaVuSans", "Sans"}, {"DejaVuSerif", "Serif"}}});
  EXPECT_EQ(update().back(), kNotActivatedAlert + "DejaVu Sans Bold\\nDejaVu Sans\\n")
      << "each named once, by its whole name";
  EXPECT_EQ(record()[3], "unicode:Contains fonts:\nDejaVu Serif");

  // The catalogue is rewritten and the same document updated again, now with every font not
  // activated.
  useCatalogue(
      {{"DejaVuSans-Bold", "DejaVu Sans Bold", {installedFontFile("DejaVuSans-Bold")}, false},
       {"DejaVuSans", "DejaVu Sans", {installedFontFile("DejaVuSans")}, false},
       {"DejaVuSerif", "DejaVu Serif", {installedFontFile("DejaVuSerif")}, false}});
  update();
  EXPECT_EQ(record()[3], "unicode:Contains fonts:");
  EXPECT_EQ(app.plugin().archiveTooltip, kNoFonts) << "a list without names is not shown";
}

TEST_F(ArchiveCreation, WorkspaceThatCannotBeMade) {
  open({{{"DejaVuSans", "text"}}});
  // Path of the host's temporary folder; replacing it with a plain file makes the build's
  // workspace impossible to create.
  const auto temporary = processHome() / ".cache/typecask-host/temporary";
  std::filesystem::remove_all(temporary);
  writeFile(temporary, "a file where the host's folder should be");
  const auto lines = update();
  // Removed straight after the update so the file does not stay where later builds expect a
  // folder.
  std::filesystem::remove(temporary);
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                kProgress, temporaryFolderIsAFile(temporary),
                "alert: Please report bug 868: Cannot create workspace to gather font files"}));
  // The two password entries were written before the workspace failed, so the record stops at two
  // and the document is still modified.
  EXPECT_EQ(record(), (std::vector<std::string>{"boolean:false", "string:"}));
  EXPECT_FALSE(app.plugin().archivedHere);
  EXPECT_TRUE(modified());
}

// The product's array suite, refusing to append an entry at one index.
int32_t refusedIndex = -1;
// The suite in use before the swap; refusingAppend forwards to it, and each test puts it back into
// sAIArray after the update.
const AIArraySuite* realArrays = nullptr;
// Refuses the append when the array already holds refusedIndex entries, so a value of 2 lets the
// two password entries in and refuses the ZIP; refusedIndex starts at -1, which no count equals.
AIErr refusingAppend(AIArrayRef array, AIEntryRef entry) {
  if (realArrays->count(array) == refusedIndex) return SP_FOURCC('F', 'U', 'L', 'L');
  return realArrays->appendEntry(array, entry);
}

TEST_F(ArchiveCreation, TheRecordEndsWhereTheHostRefusesAnEntry) {
  open({{{"DejaVuSans", "text"}}});
  realArrays = sAIArray;
  AIArraySuite refusing = *sAIArray;
  refusing.appendEntry = refusingAppend;
  const auto temporary = processHome() / ".cache/typecask-host/temporary";
  // Refusing the entry at index i leaves a record of i entries; hasArchive turns true from three
  // entries on, only a refused ZIP gives an alert, and archivedHere is true only where the
  // identifier at index 4 is refused.
  const struct {
    int32_t refused;
    size_t entries;
    bool archivedHere;
    const char* alert;
  } cases[] = {
      {0, 0, false, nullptr},
      {1, 1, false, nullptr},
      {2, 2, false, "alert: Typecask could not embed the font archive"},
      {3, 3, false, nullptr},
      {4, 4, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    // Both flags are cleared before each case so the expectations show what this update set.
    app.host().documents.current()->modified = false;
    app.plugin().archivedHere = false;
    refusedIndex = c.refused;
    // The refusing suite is in place only for the update; record() and the next case use the real
    // one.
    sAIArray = &refusing;
    const auto lines = update();
    sAIArray = realArrays;
    EXPECT_EQ(record().size(), c.entries);
    EXPECT_EQ(app.plugin().archivedHere, c.archivedHere);
    EXPECT_EQ(tcask::hasArchive(), c.entries >= 3);
    EXPECT_TRUE(modified());
    std::vector<std::string> alerts;
    for (const auto& line : lines)
      if (line.starts_with("alert:") || line.starts_with("host-alert:")) alerts.push_back(line);
    EXPECT_EQ(alerts, c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
    // After a refused ZIP the workspace stays for the next build to remove.
    EXPECT_EQ(std::filesystem::exists(temporary / "b41x_tmp.zip"), c.refused == 2);
    EXPECT_EQ(std::filesystem::exists(temporary / "b41x_tmp/DejaVuSans.ttf"), c.refused == 2);
  }
  // With the real suite back, a full record is written and the workspace left by the refused-ZIP
  // case is removed.
  update();
  EXPECT_EQ(record().size(), 5u);
  EXPECT_FALSE(std::filesystem::exists(temporary / "b41x_tmp"));
}

// The new record is built apart, so an entry the host refuses leaves a good archive whole.
TEST_F(ArchiveCreation, AnEntryTheHostRefusesKeepsTheArchiveThatWasThere) {
  // The stored record has five entries and names another computer; its ZIP entry reads back as
  // seven bytes.
  open({{{"DejaVuSans", "text"}}},
       R"({"b41x_Typecask": {"array": [{"boolean": false}, {"string": ""},
           {"binary": "b2xkIHppcA=="}, {"unicode": "Contains fonts:\nOld"}, {"string": "OTHER"}]}})");
  const std::vector<std::string> old = {"boolean:false", "string:", "binary:7",
                                        "unicode:Contains fonts:\nOld", "string:OTHER"};
  realArrays = sAIArray;
  AIArraySuite refusing = *sAIArray;
  refusing.appendEntry = refusingAppend;
  // Refusals at indexes 0 to 3 are tried; after each, the old record, its ZIP and archivedHere
  // false remain, and only a refused ZIP alerts.
  for (const int32_t refused : {0, 1, 2, 3}) {
    SCOPED_TRACE(refused);
    refusedIndex = refused;
    sAIArray = &refusing;
    const auto lines = update();
    sAIArray = realArrays;
    EXPECT_EQ(record(), old);
    EXPECT_EQ(zipOfRecord(*currentRecord(app.host())), "old zip");
    const bool embedFailed = std::count(lines.begin(), lines.end(),
                                        "alert: Typecask could not embed the font archive") != 0;
    EXPECT_EQ(embedFailed, refused == 2);
    EXPECT_FALSE(app.plugin().archivedHere);
  }
}

TEST_F(ArchiveCreation, PasswordEntry) {
  open({});
  // A three-byte character; 61 bytes before it make 64, so the whole character is dropped instead
  // of split, leaving 61.
  const std::string check = "\xE2\x9C\x93";
  const struct {
    bool required;
    std::string typed;
    std::string stored;
  } cases[] = {
      {false, "secret", ""},
      {true, "", ""},
      {true, "Secret", "Secret"},
      {true, std::string(63, 'p'), std::string(63, 'p')},
      {true, std::string(64, 'p'), std::string(63, 'p')},
      {true, std::string(61, 'p') + check, std::string(61, 'p')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    theGlobals.passwordRequired = c.required;
    // A value different from the field's text, so the record shows the field is what gets stored.
    theGlobals.password = "not what the field holds";
    passwordField.setText(c.typed);
    update();
    // Where no password is required the stored password is empty whatever was typed; otherwise 64
    // bytes are cut to 63.
    EXPECT_EQ(record(), (std::vector<std::string>{c.required ? "boolean:true" : "boolean:false",
                                                  "string:" + c.stored}));
  }
}

TEST_F(ArchiveCreation, FreeModeChangesNothing) {
  open({{{"DejaVuSans", "x"}}},
       R"({"b41x_Typecask": {"array": [{"boolean": true}, {"string": "old"}]}})");
  theGlobals.freeModeOn = true;
  // In free mode the update writes nothing: no lines, the old two-entry record unchanged, the
  // document not modified.
  EXPECT_TRUE(update().empty());
  EXPECT_EQ(record(), (std::vector<std::string>{"boolean:true", "string:old"}));
  EXPECT_FALSE(modified());
  EXPECT_FALSE(app.plugin().archivedHere);
}

TEST_F(ArchiveCreation, AnUpdateRefillsTheSameRecordWithThisComputersIdentifier) {
  open({{{"DejaVuSans", "x"}}},
       R"({"b41x_Typecask": {"array": [{"boolean": false}, {"string": ""},
           {"binary": ""}, {"unicode": "Contains fonts:\nOld"}, {"string": "ANOTHER-COMPUTER"}]}})");
  // The record names another computer, so reading it leaves archivedHere false before the update.
  app.plugin().readArchiveSettings();
  EXPECT_FALSE(app.plugin().archivedHere);
  const host::Array* before = currentRecord(app.host());
  update();
  // Pointers are compared, so this checks the same array object is reused.
  EXPECT_EQ(currentRecord(app.host()), before) << "the array under the key is emptied and refilled";
  EXPECT_EQ(record()[4], "string:" + qv::machineIdentifier());
  EXPECT_TRUE(app.plugin().archivedHere);

  // Under the key is a string instead of an array, which hasArchive does not take as an archive.
  open({{{"DejaVuSans", "x"}}}, R"({"b41x_Typecask": {"string": "not a record"}})");
  EXPECT_FALSE(tcask::hasArchive());
  update();
  EXPECT_EQ(record().size(), 5u) << "a new record takes the place of another kind of value";
}

}  // namespace
