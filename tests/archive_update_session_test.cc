// Updating a document's archive in sessions of the real host: a failed update keeps the archive
// that was there, an archive written elsewhere keeps its password, a font this computer has no
// file for is not dropped without a question, the workspace leaves at most one copy in the
// trash, or none where there is no trash, font files that share a name are all kept (a font's
// files under one number, Type 1 fonts under stems of their own), a font is listed and told not
// activated by its whole name, and the host makes its temporary folder the user's alone only where
// it makes it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "base/machine_identifier.h"
#include "dictionary.h"
#include "support/file_modes.h"
#include "support/host_run.h"
#include "support/mounts.h"
#include "support/panel_documents.h"
#include "support/panel_session.h"
#include "support/panel_view.h"
#include "support/prefs_files.h"
#include "support/session.h"

namespace {

using namespace testing_support;

const char kNoFontsTip[] = "No fonts were added to the archive";
const std::vector<std::string> kNoLines;

// The members of the ZIP in entry 2 of a document file's record: (name, bytes) of each.
std::vector<std::pair<std::string, std::string>> zipContentsInFile(
    const std::filesystem::path& document) {
  const auto json = nlohmann::json::parse(readFile(document));
  std::string zip;
  EXPECT_TRUE(host::decodeBase64(json["dictionary"]["b41x_Typecask"]["array"][2]["binary"], zip));
  return zipMembers(zip);
}

std::vector<std::string> zipMembersInFile(const std::filesystem::path& document) {
  std::vector<std::string> names;
  for (const auto& member : zipContentsInFile(document)) names.push_back(member.first);
  return names;
}

// A text as the transcript prints it, line breaks as \n.
std::string escapedLines(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

// What a rebuild would lose, as the product names it: the fonts without a file here (where there
// are any), then the files of the archive that the rebuild leaves out.
std::string whatGoes(const std::string& fonts, const std::string& files) {
  const std::string lacking =
      "These fonts used in this document have no font file on this computer:\\n\\n" + fonts +
      "\\n\\n";
  return (fonts.empty() ? "" : lacking) +
         "These font files would be left out of the document's font archive:\\n\\n" + files;
}

// The alert of a save whose update left the archive as it was.
std::string keptBack(const std::string& fonts, const std::string& files) {
  return "alert: Typecask left this document's font archive as it was before saving. " +
         whatGoes(fonts, files) +
         "\\n\\nChoose \"Update font archive\" to rebuild the archive without them.";
}

// The question of an update that would lose them, with the answer given.
std::string asked(const std::string& fonts, const std::string& files, const std::string& answer) {
  return "question: " + whatGoes(fonts, files) + "\\n\\nUpdate the font archive anyway? -> " +
         answer;
}

// A HOME with three fonts of the catalogue, Alpha, Beta and Gamma, each a file of 96 KB that
// does not compress, fonts whose files are gone or are not regular files, and documents that
// use them.
class ArchiveUpdateSession : public ::testing::Test {
 protected:
  ArchiveUpdateSession() : work(home.path() / "work"), cache(home.path() / "cache") {
    std::mt19937 random(7);
    std::vector<CatalogueFont> fonts;
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      std::string bytes(96 * 1024, '\0');
      for (auto& byte : bytes) byte = char(random());
      writeFile(work / "files" / (std::string(name) + ".ttf"), bytes);
      fonts.push_back({name, name, {"files/" + std::string(name) + ".ttf"}, true});
    }
    fonts.push_back({"Ghost-Regular", "Ghost Regular", {"files/Ghost.ttf"}, true});
    // An outline and its metrics, of which the metrics are gone.
    writeFile(work / "files" / "Halved.pfb", "outline");
    fonts.push_back({"Halved-Regular", "Halved Regular", {"files/Halved.pfb", "files/Halved.pfm"}});
    EXPECT_EQ(::mkfifo((work / "files" / "Piped.ttf").c_str(), 0600), 0);
    fonts.push_back({"Piped", "Piped", {"files/Piped.ttf"}, true});
    writeCatalogue(work / "fonts.json", fonts);
    std::filesystem::create_directories(cache);
  }

  std::filesystem::path document(const std::string& name, const std::vector<Frame>& frames,
                                 const std::string& record = "{}") {
    const auto file = work / (name + ".aidoc");
    writeDocument(file, frames, record);
    return file;
  }

  // Starts the host with the catalogue and the cache folder, opens the panel and the document,
  // runs the script and saves the document. Each session starts without preferences, so that
  // no setting of one row carries into the next. With `relativeHome` the host runs in `current()`
  // with a HOME relative to it, and so has a relative temporary folder.
  SessionResult run(const std::filesystem::path& file, const std::string& script,
                    bool relativeHome = false) {
    return runWith(work / "fonts.json", {}, file, script, relativeHome);
  }

  // The same with another catalogue, and with `environment` settings added.
  SessionResult runWith(const std::filesystem::path& catalogue,
                        const std::vector<std::string>& environment,
                        const std::filesystem::path& file, const std::string& script,
                        bool relativeHome = false) {
    std::filesystem::remove_all(home.path() / ".local/share/Tessery");
    HostRun settings;
    settings.script = "option fonts " + scriptQuoted(catalogue.string()) + "\n" + kPanelStart +
                      openCommand(file) + script + "save\nquit\n";
    settings.environment = {"XDG_CACHE_HOME=" + cache.string()};
    settings.environment.insert(settings.environment.end(), environment.begin(), environment.end());
    if (relativeHome) {
      settings.environment = {"HOME=home"};
      settings.workingFolder = current();
    }
    HostRunResult result = runHost(settings);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    return result;
  }

  // The dictionary of a document with these frames, as this computer's product leaves it after
  // the script and a save: an archive the product built itself.
  std::string productRecord(const std::vector<Frame>& frames, const std::string& script) {
    const auto file = document("Archived", frames);
    run(file, script);
    return nlohmann::json::parse(readFile(file))["dictionary"].dump();
  }

  std::filesystem::path temporary() const { return cache / "typecask-host/temporary"; }
  std::filesystem::path current() const { return home.path() / "current"; }

  TemporaryHome home;
  std::filesystem::path work;
  std::filesystem::path cache;
  const std::vector<Frame> threeFonts = {{{"Alpha", "one "}, {"Beta", "two"}},
                                         {{"Gamma", "three"}}};
};

TEST_F(ArchiveUpdateSession, AFailedUpdateKeepsTheArchiveThatWasThere) {
  const std::vector<std::string> twoEntries = {"boolean:false", "string:"};
  const struct {
    const char* what;
    std::string mountOptions;  // a tmpfs of this size under the cache; none when empty
    bool fileForTheWorkspace;  // a file where the host's temporary folder should be
    bool relativeTemporary;    // the host's temporary folder is relative to its current folder
    bool archiveBefore;
    std::vector<Frame> frames;
    std::vector<std::string> told;
    std::vector<std::string> recordAfter;  // empty: exactly as it was
  } cases[] = {
      {"the workspace cannot be made", "", true, false, true, threeFonts, {kWorkspaceFailed}, {}},
      // It would be made wherever the host was started, over what is there.
      {"a relative temporary folder", "", false, true, true, threeFonts, {kWorkspaceFailed}, {}},
      // Room for the three copies (288 KB) but not for the ZIP as well.
      {"the ZIP cannot be written", "size=400k", false, false, true, threeFonts, {kZipFailed}, {}},
      // Not even room for one copy: the update must not pass for one without fonts.
      {"no font file can be copied", "size=64k", false, false, true, threeFonts, {kZipFailed}, {}},
      {"no font file can be copied, no archive before",
       "size=64k",
       false,
       false,
       false,
       threeFonts,
       {kZipFailed},
       twoEntries},
      {"no text frame: nothing to keep", "", false, false, true, {}, kNoLines, twoEntries},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(cache);
    std::optional<TemporaryMount> mount;
    if (!c.mountOptions.empty()) {
      mount.emplace(cache, "tmpfs", c.mountOptions);
      if (!mount->mounted()) GTEST_SKIP() << mount->refusal();
    }
    if (c.fileForTheWorkspace) writeFile(temporary(), "a file where a folder should be");
    // What the user keeps where a relative workspace would go.
    const auto relative = current() / "home/.cache/typecask-host/temporary";
    if (c.relativeTemporary) {
      writeFile(relative / "b41x_tmp/notes.txt", "notes");
      writeFile(relative / "b41x_tmp.zip", "a ZIP of the user's");
    }
    const auto file = document("Poster", c.frames, c.archiveBefore ? elsewhereRecord(false) : "{}");
    const std::string before = recordText(file);

    const SessionResult result = run(file, std::string(kUpdate) + kShowPanel, c.relativeTemporary);
    std::vector<std::string> told = c.told;
    if (c.fileForTheWorkspace) told.insert(told.begin(), temporaryFolderIsAFile(temporary()));
    EXPECT_EQ(messages(result), told) << result.output;
    if (c.relativeTemporary) {
      EXPECT_EQ(readFile(relative / "b41x_tmp/notes.txt"), "notes");
      EXPECT_EQ(readFile(relative / "b41x_tmp.zip"), "a ZIP of the user's");
    }
    // The status icon tells what the archive holds, also after a failure.
    const ShownWindow panel = lastShownWindow(result.output);
    ASSERT_EQ(panel.widgets.size(), 9u) << result.output;
    if (c.recordAfter.empty()) {
      EXPECT_EQ(recordText(file), before) << "the archive is not exactly as it was";
      EXPECT_EQ(panel.widgets[2].tooltip, escapedLines(kElsewhereFontList));
    } else {
      EXPECT_EQ(describeRecordInFile(file), c.recordAfter);
      EXPECT_EQ(panel.widgets[2].tooltip, kNoFontsTip);
    }
  }
}

// Where this computer was not given the password it keeps, the archive keeps the identifier of
// the computer that wrote it too, so it stays guarded here.
TEST_F(ArchiveUpdateSession, AnArchiveWrittenElsewhereKeepsItsPassword) {
  // 70 bytes, the 63rd of which falls inside the two bytes of "é".
  const std::string longPassword = std::string(62, 'a') + "\xC3\xA9" + "bcdefg";
  auto withoutWriter = nlohmann::json::parse(elsewhereRecord(true));
  withoutWriter["b41x_Typecask"]["array"].erase(4);
  const struct {
    const char* what;
    std::string record;
    std::string script;
    std::string passwordAfter;
    std::string writerAfter;  // empty: the record names no computer
  } cases[] = {
      {"the Update button", elsewhereRecord(true), kUpdate, kElsewherePassword, kElsewhereMachine},
      {"the update before a save", elsewhereRecord(true), kAutoOn, kElsewherePassword,
       kElsewhereMachine},
      // An answer, which opens nothing here.
      {"a typed text", elsewhereRecord(true),
       "type Typecask Password: \"typed here\"\n" + std::string(kUpdate), kElsewherePassword,
       kElsewhereMachine},
      // Cut as a typed one is, so that the same answer still opens the archive.
      {"a kept password longer than the record keeps",
       writtenRecord(kElsewhereMachine, longPassword, kElsewhereFontList), kUpdate,
       std::string(62, 'a'), kElsewhereMachine},
      {"a record that names no computer", withoutWriter.dump(), kUpdate, kElsewherePassword, ""},
      // A new archive with the box checked and no password typed has an empty password.
      {"a new archive", "{}", "check Typecask \"Require password to extract font archive\"\n", "",
       qv::machineIdentifier()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = document("Poster", threeFonts, c.record);
    const SessionResult result = run(file, c.script);
    EXPECT_EQ(messages(result), kNoLines) << result.output;
    const auto record = describeRecordInFile(file);
    ASSERT_EQ(record.size(), c.writerAfter.empty() ? 4u : 5u) << result.output;
    EXPECT_EQ(record[0], "boolean:true");
    EXPECT_EQ(record[1], "string:" + c.passwordAfter);
    EXPECT_EQ(record[3], "unicode:Contains fonts:\nAlpha\nBeta\nGamma");
    if (!c.writerAfter.empty()) {
      EXPECT_EQ(record[4], "string:" + c.writerAfter);
    }
  }
}

TEST_F(ArchiveUpdateSession, AFontWithoutAFileHereIsNotDroppedUnasked) {
  // Archived on this computer with the password "abc" while every file was there; then
  // Ghost Regular's file went, and Halved Regular lost one of its two files. NoSuchFont-Bold
  // is a font this computer does not know.
  const std::vector<Frame> ghost = {
      {{"Alpha", "one "}, {"Ghost-Regular", "two "}, {"NoSuchFont-Bold", "three"}}};
  const std::vector<Frame> neverArchived = {
      {{"Alpha", "one "}, {"Beta", "two "}, {"NoSuchFont-Bold", "three"}}};
  const std::vector<Frame> halved = {{{"Alpha", "one "}, {"Halved-Regular", "two"}}};
  const std::string ghostFonts = "Ghost Regular\\nNoSuchFont-Bold";
  const auto question = [&](const char* answer) { return asked(ghostFonts, "Ghost.ttf", answer); };
  const auto archive = [this](const std::vector<Frame>& frames) {
    writeFile(work / "files/Ghost.ttf", "Ghost's file");
    writeFile(work / "files/Halved.pfm", "metrics");
    const std::string record = productRecord(frames, "type Typecask Password: \"abc\"\n");
    std::filesystem::remove(work / "files/Ghost.ttf");
    std::filesystem::remove(work / "files/Halved.pfm");
    return record;
  };
  const std::string ghostArchive = archive(ghost);
  const std::string halvedArchive = archive(halved);
  const std::string alphaArchive = archive({{{"Alpha", "one"}}});
  const std::string newPassword = "type Typecask Password: \"newpw\"\n";
  const std::string passwordBox = "check Typecask \"Require password to extract font archive\"\n";
  const std::string extracted =
      "alert: Typecask has saved the fonts for this document in the document's folder in a file "
      "named: Poster_fonts.zip";
  const std::string alphaAndBeta = "unicode:Contains fonts:\nAlpha\nBeta";
  const struct {
    const char* what;
    std::vector<Frame> frames;
    std::string record;
    std::string script;
    std::vector<std::string> told;
    std::string fontListAfter;  // empty: the record exactly as it was
    std::string passwordAfter;  // in the panel and the preferences
  } cases[] = {
      {"the update before a save",
       ghost,
       ghostArchive,
       kAutoOn,
       {keptBack(ghostFonts, "Ghost.ttf")},
       "",
       "abc"},
      {"the update before a save, a font the archive never held", neverArchived, alphaArchive,
       kAutoOn, kNoLines, alphaAndBeta, "abc"},
      {"the update before a save, an archived font lost one of its files",
       halved,
       halvedArchive,
       kAutoOn,
       {keptBack("Halved Regular", "Halved.pfm")},
       "",
       "abc"},
      {"Update, then Cancel",
       ghost,
       ghostArchive,
       std::string("answer cancel\n") + kUpdate,
       {question("Cancel")},
       "",
       "abc"},
      // A person pressing Enter keeps the archive.
      {"Update, then the default button",
       ghost,
       ghostArchive,
       kUpdate,
       {question("Cancel")},
       "",
       "abc"},
      {"Update, then OK",
       ghost,
       ghostArchive,
       std::string("answer ok\n") + kUpdate,
       {question("OK")},
       "unicode:Contains fonts:\nAlpha",
       "abc"},
      {"Update, a font the archive never held", neverArchived, alphaArchive, kUpdate, kNoLines,
       alphaAndBeta, "abc"},
      {"Update, an archived font lost one of its files",
       halved,
       halvedArchive,
       std::string("answer cancel\n") + kUpdate,
       {asked("Halved Regular", "Halved.pfm", "Cancel")},
       "",
       "abc"},
      // The refused password is nowhere, so the archive's own one still opens it.
      {"a new password, then Cancel",
       ghost,
       ghostArchive,
       "answer cancel\n" + newPassword + "click Typecask \"Extract font archive\"\n",
       {question("Cancel"), extracted},
       "",
       "abc"},
      {"a new password, then OK",
       ghost,
       ghostArchive,
       "answer ok\n" + newPassword,
       {question("OK")},
       "unicode:Contains fonts:\nAlpha",
       "newpw"},
      {"a new password, a font the archive never held", neverArchived, alphaArchive, newPassword,
       kNoLines, alphaAndBeta, "newpw"},
      {"the password box, then Cancel",
       ghost,
       ghostArchive,
       "answer cancel\n" + passwordBox,
       {question("Cancel")},
       "",
       "abc"},
      {"Update without an archive to lose", ghost, "{}", kUpdate, kNoLines,
       "unicode:Contains fonts:\nAlpha", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = document("Poster", c.frames, c.record);
    const std::string before = recordText(file);
    const SessionResult result = run(file, c.script + kShowPanel);
    EXPECT_EQ(messages(result), c.told) << result.output;
    if (c.fontListAfter.empty()) {
      EXPECT_EQ(recordText(file), before) << "the archive is not exactly as it was";
    } else {
      const auto record = describeRecordInFile(file);
      ASSERT_EQ(record.size(), 5u);
      EXPECT_EQ(record[1], "string:" + c.passwordAfter);
      EXPECT_EQ(record[3], c.fontListAfter);
    }
    const ShownWindow panel = lastShownWindow(result.output);
    ASSERT_EQ(panel.widgets.size(), 9u) << result.output;
    EXPECT_EQ(panel.widgets[6].checked, !c.passwordAfter.empty()) << "the password box";
    EXPECT_EQ(panel.widgets[8].text, std::string(c.passwordAfter.size(), '*'));
    const auto prefs = preferencesUnder(home.path());
    EXPECT_EQ(prefs["pWord"], c.passwordAfter);
    EXPECT_EQ(prefs["usePasswd"], !c.passwordAfter.empty());
  }
}

// An archive built on one computer, then updated on a second that lacks some of its fonts or
// files. The fonts' full names are not their PostScript names, which is all a computer that
// lacks a font knows of it.
TEST_F(ArchiveUpdateSession, ARebuildIsJudgedByWhatTheArchivesZipHolds) {
  const auto one = work / "one.json";
  const auto two = work / "two.json";
  for (const char* file :
       {"one/Nowhere.ttf", "one/Present.ttf", "one/Hidden.ttf", "one/Sans.ttf", "one/SansBold.ttf",
        "one/Euro.pfb", "one/Euro.pfm", "one/Quill.pfb", "one/Ink.pfb", "one/Ink.pfm", "a/Font.ttf",
        "b/Font.ttf", "one/MINT.pfb", "one/MINT.pfm", "two/MintOT-Regular.otf", "a/Foo.otf",
        "b/Foo.ttf", "one/Caf\u00e9.pfb", "one/Cafe\u0301.pfm"})
    writeFile(work / file, std::string("the bytes of ") + file);
  // Type 1 fonts: two whose files share a stem, ignoring case, and one in two formats.
  const std::string pair = "P\u00e4ar", capitalPair = "P\u00c4AR", greeting = "Gr\u00fc\u00dfe";
  for (const std::string& file :
       {"a/" + pair + ".pfb", "a/" + pair + ".pfm", "b/" + capitalPair + ".pfb",
        "b/" + capitalPair + ".afm", "a/" + greeting + ".pfb", "a/" + greeting + ".pfm",
        "b/" + greeting + ".pfa", "b/" + greeting + ".afm"})
    writeFile(work / file, std::string("the bytes of ") + file);
  writeFile(work / "two/Euro.pfb", readFile(work / "one/Euro.pfb"));
  writeFile(work / "two/Ink.pfb", readFile(work / "one/Ink.pfb"));
  writeFile(work / "two/INK.PFM", "the metrics, revised");
  writeFile(work / "one/Copy.ttf", readFile(work / "one/Present.ttf"));
  writeCatalogue(
      one, {{"Nowhere-Regular", "Nowhere Regular", {"one/Nowhere.ttf"}, true},
            {"Present-Regular", "Present Regular", {"one/Present.ttf"}, true},
            {"Copy-Regular", "Copy Regular", {"one/Copy.ttf"}, true},
            {"Hidden-Regular", "Hidden Regular", {"one/Hidden.ttf"}, false},
            {"Sans", "Sans", {"one/Sans.ttf"}, true},
            {"Sans-Bold", "Sans Bold", {"one/SansBold.ttf"}, false},
            {"Euro-Roman", "Euro Roman", {"one/Euro.pfb", "one/Euro.pfm"}, true},
            // Its metrics file was gone before it was first archived.
            {"Quill-Roman", "Quill Roman", {"one/Quill.pfb", "one/Quill.pfm"}, true},
            {"Ink-Roman", "Ink Roman", {"one/Ink.pfb", "one/Ink.pfm"}, true},
            {"TwinA-Regular", "Twin A", {"a/Font.ttf"}, true},
            {"TwinB-Regular", "Twin B", {"b/Font.ttf"}, true},
            {"Mint-Roman", "Mint Roman", {"one/MINT.pfb", "one/MINT.pfm"}, true},
            {"FooSerif", "Foo Serif", {"a/Foo.otf"}, true},
            {"FooSans", "Foo Sans", {"b/Foo.ttf"}, true},
            // The metrics file's name decomposed, the outline's composed.
            {"Cafe-Roman", "Caf\u00e9 Roman", {"one/Caf\u00e9.pfb", "one/Cafe\u0301.pfm"}, true},
            {"PairA", "Pair A", {"a/" + pair + ".pfb", "a/" + pair + ".pfm"}, true},
            {"PairB", "Pair B", {"b/" + capitalPair + ".pfb", "b/" + capitalPair + ".afm"}, true},
            {"Gruesse-Win",
             greeting + " Win",
             {"a/" + greeting + ".pfb", "a/" + greeting + ".pfm"},
             true},
            {"Gruesse-Mac",
             greeting + " Mac",
             {"b/" + greeting + ".pfa", "b/" + greeting + ".afm"},
             true}});
  // The second computer knows Euro Roman's outline alone.
  writeCatalogue(two, {{"Present-Regular", "Present Regular", {"one/Present.ttf"}, true},
                       {"Sans-Bold", "Sans Bold", {"one/SansBold.ttf"}, true},
                       {"Euro-Roman", "Euro Roman", {"two/Euro.pfb"}, true},
                       {"Ink-Roman", "Ink Roman", {"two/Ink.pfb", "two/INK.PFM"}, true},
                       {"TwinB-Regular", "Twin B", {"b/Font.ttf"}, true},
                       {"Mint-Roman", "Mint OT", {"two/MintOT-Regular.otf"}, true},
                       {"Cafe-Roman", "Caf\u00e9 Roman", {"one/Caf\u00e9.pfb"}, true}});
  const Frame nowhere = {{"Present-Regular", "one "}, {"Nowhere-Regular", "two"}};
  const Frame mint = {{"Mint-Roman", "one "}, {"NoSuchFont-Bold", "two"}};
  const auto poster = work / "Poster.aidoc";
  using Names = std::vector<std::string>;
  const struct {
    const char* what;
    std::vector<Frame> first;  // archived on the first computer
    std::filesystem::path secondCatalogue;
    std::vector<Frame> second;  // the text on the second
    std::string script;
    std::vector<std::string> told;
    Names membersAfter;  // empty: the record exactly as it was
  } cases[] = {
      {"a font this computer lacks, a save",
       {nowhere},
       two,
       {nowhere},
       kAutoOn,
       {keptBack("Nowhere-Regular", "Nowhere.ttf")},
       {}},
      // Told once while the document is open.
      {"a font this computer lacks, two saves",
       {nowhere},
       two,
       {nowhere},
       std::string(kAutoOn) + "save\n",
       {keptBack("Nowhere-Regular", "Nowhere.ttf")},
       {}},
      // A host may give a document opened later the handle of one closed.
      {"a font this computer lacks, saves before and after the document was closed",
       {nowhere},
       two,
       {nowhere},
       std::string(kAutoOn) + "save\nclose\n" + openCommand(poster),
       {keptBack("Nowhere-Regular", "Nowhere.ttf"), keptBack("Nowhere-Regular", "Nowhere.ttf")},
       {}},
      // The other document's closing forgets only that one.
      {"a font this computer lacks, saves before and after another document was closed",
       {nowhere},
       two,
       {nowhere},
       std::string(kAutoOn) + "save\n" + openCommand(document("Other", {})) + "close\n",
       {keptBack("Nowhere-Regular", "Nowhere.ttf")},
       {}},
      {"a font this computer lacks, Update",
       {nowhere},
       two,
       {nowhere},
       std::string("answer ok\n") + kUpdate,
       {asked("Nowhere-Regular", "Nowhere.ttf", "OK")},
       {"Present.ttf"}},
      // Archived, though the archive's list leaves it out.
      {"a font not activated",
       {{{"Present-Regular", "one "}, {"Hidden-Regular", "two"}}},
       two,
       {{{"Present-Regular", "one "}, {"Hidden-Regular", "two"}}},
       kAutoOn,
       {keptBack("Hidden-Regular", "Hidden.ttf")},
       {}},
      // "Sans" is left out of the list where "Sans Bold" is not activated.
      {"a namesake of a font not activated",
       {{{"Sans", "one "}, {"Sans-Bold", "two"}}},
       two,
       {{{"Sans", "one "}, {"Sans-Bold", "two"}}},
       kAutoOn,
       {keptBack("Sans", "Sans.ttf")},
       {}},
      {"a font with fewer files here, a save",
       {{{"Euro-Roman", "one"}}},
       two,
       {{{"Euro-Roman", "one"}}},
       kAutoOn,
       {keptBack("", "Euro.pfm")},
       {}},
      // The font's outline is not the last file the rebuild writes.
      {"a font with fewer files here, then another font, a save",
       {{{"Euro-Roman", "one "}, {"Present-Regular", "two"}}},
       two,
       {{{"Euro-Roman", "one "}, {"Present-Regular", "two"}}},
       kAutoOn,
       {keptBack("", "Euro.pfm")},
       {}},
      {"a font with fewer files here, Update",
       {{{"Euro-Roman", "one"}}},
       two,
       {{{"Euro-Roman", "one"}}},
       std::string("answer ok\n") + kUpdate,
       {asked("", "Euro.pfm", "OK")},
       {"Euro.pfb"}},
      // The rebuilt ZIP holds its bytes, under another name.
      {"a font whose file has another's bytes",
       {{{"Present-Regular", "one "}, {"Copy-Regular", "two"}}},
       two,
       {{{"Present-Regular", "one "}, {"Copy-Regular", "two"}}},
       kAutoOn,
       {keptBack("Copy-Regular", "Copy.ttf")},
       {}},
      // The second computer's Twin B file takes the name Twin A's had.
      {"a numbered name taken by another file",
       {{{"TwinA-Regular", "one "}, {"TwinB-Regular", "two"}}},
       two,
       {{{"TwinA-Regular", "one "}, {"TwinB-Regular", "two"}}},
       kAutoOn,
       {keptBack("TwinA-Regular", "Font 2.ttf\\nFont.ttf")},
       {}},
      // The two files of the same size (each its path's bytes), not the same bytes.
      {"a font lacking its file here, another's file of its name and size",
       {{{"TwinA-Regular", "one"}}},
       two,
       {{{"TwinA-Regular", "one "}, {"TwinB-Regular", "two"}}},
       kAutoOn,
       {keptBack("TwinA-Regular", "Font.ttf")},
       {}},
      {"a new version of a metrics file, named in another case",
       {{{"Ink-Roman", "one"}}},
       two,
       {{{"Ink-Roman", "one"}}},
       kAutoOn,
       kNoLines,
       {"INK.PFM", "Ink.pfb"}},
      // Its PostScript name is a font of another format here.
      {"a font in another format and a font never archived, a save",
       {{{"Mint-Roman", "one"}}},
       two,
       {mint},
       kAutoOn,
       {keptBack("NoSuchFont-Bold", "MINT.pfb\\nMINT.pfm")},
       {}},
      {"a font in another format and a font never archived, Update",
       {{{"Mint-Roman", "one"}}},
       two,
       {mint},
       std::string("answer ok\n") + kUpdate,
       {asked("NoSuchFont-Bold", "MINT.pfb\\nMINT.pfm", "OK")},
       {"MintOT-Regular.otf"}},
      // A metrics file goes with its outline whatever the form of its name.
      {"a metrics file, its name decomposed, lost beside its outline",
       {{{"Cafe-Roman", "one"}}},
       two,
       {{{"Cafe-Roman", "one"}}},
       kAutoOn,
       {keptBack("", "Cafe\u0301.pfm")},
       {}},
      // Two outline files of a stem are two fonts; one that left the text goes.
      {"an outline file sharing its stem with another font's, then a new font",
       {{{"FooSerif", "one "}, {"FooSans", "two"}}},
       one,
       {{{"FooSans", "one "}, {"Present-Regular", "two"}}},
       kAutoOn,
       kNoLines,
       {"Foo.ttf", "Present.ttf"}},
      // A metrics file goes with its own outline only, not with another font's of its stem.
      {"two Type 1 fonts of one stem, the second left the text",
       {{{"PairA", "one "}, {"PairB", "two"}}},
       one,
       {{{"PairA", "one"}}},
       kAutoOn,
       kNoLines,
       {pair + ".pfb", pair + ".pfm"}},
      {"two Type 1 fonts of one stem, the first left the text",
       {{{"PairA", "one "}, {"PairB", "two"}}},
       one,
       {{{"PairB", "one"}}},
       kAutoOn,
       kNoLines,
       {capitalPair + ".afm", capitalPair + ".pfb"}},
      {"a Type 1 font in another format",
       {{{"Gruesse-Win", "one"}}},
       one,
       {{{"Gruesse-Mac", "one"}}},
       kAutoOn,
       kNoLines,
       {greeting + ".afm", greeting + ".pfa"}},
      {"a font that left the text",
       {nowhere},
       two,
       {{{"Present-Regular", "one"}}},
       kAutoOn,
       kNoLines,
       {"Present.ttf"}},
      // Nothing the archive holds is lost, so a font added to the text is archived.
      {"an incomplete font, then a new font",
       {{{"Quill-Roman", "one"}}},
       one,
       {{{"Quill-Roman", "one "}, {"Present-Regular", "two"}}},
       kAutoOn,
       kNoLines,
       {"Present.ttf", "Quill.pfb"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = document("Poster", c.first);
    runWith(one, {}, file, kUpdate);
    const auto archived = zipMembersInFile(file);
    ASSERT_FALSE(archived.empty());
    writeDocument(file, c.second, nlohmann::json::parse(readFile(file))["dictionary"].dump());
    const std::string before = recordText(file);

    // Another user's HOME, without preferences.
    std::filesystem::remove_all(home.path() / "second");
    const SessionResult result =
        runWith(c.secondCatalogue, {"HOME=" + (home.path() / "second").string()}, file, c.script);
    EXPECT_EQ(messages(result), c.told) << result.output;
    if (c.membersAfter.empty())
      EXPECT_EQ(recordText(file), before) << "the archive is not exactly as it was";
    else
      EXPECT_EQ(zipMembersInFile(file), c.membersAfter);
  }
}

// A document opened before the plug-in started was never current in its sight, yet closing it
// forgets it too: the document opened next, which the host gives the same handle, is told anew.
TEST_F(ArchiveUpdateSession, ADocumentOpenBeforeThePlugInStartedIsForgottenAsItCloses) {
  writeFile(work / "files/Ghost.ttf", "Ghost's file");
  const auto file = document("Poster", {}, productRecord({{{"Ghost-Regular", "one"}}}, kUpdate));
  std::filesystem::remove(work / "files/Ghost.ttf");
  writeDocument(file, {{{"Ghost-Regular", "one"}}},
                nlohmann::json::parse(readFile(file))["dictionary"].dump());
  const std::string before = recordText(file);
  HostRun settings;
  settings.script = "option fonts " + scriptQuoted((work / "fonts.json").string()) + "\n" +
                    openCommand(file) + kPanelStart + kAutoOn + "save\nclose\n" +
                    openCommand(file) + "save\nquit\n";
  settings.environment = {"XDG_CACHE_HOME=" + cache.string()};
  const HostRunResult result = runHost(settings);
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string told = keptBack("Ghost Regular", "Ghost.ttf");
  EXPECT_EQ(messages(result), (std::vector<std::string>{told, told})) << result.output;
  EXPECT_EQ(recordText(file), before);
}

TEST_F(ArchiveUpdateSession, APosterOnAComputerWithoutItsFontsKeepsThem) {
  // The poster's fonts are installed here; fontconfig without a font folder knows none.
  const auto file = work / "Poster.aidoc";
  writeFile(file, readFile(std::filesystem::path(TYPECASK_SOURCE_DIR) / "examples/Poster.aidoc"));
  run(file, kUpdate);
  ASSERT_EQ(zipMembersInFile(file).size(), 3u);
  const std::string before = recordText(file);
  writeFile(work / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  const SessionResult result = runWith(
      work / "fonts.json", {"FONTCONFIG_FILE=" + (work / "fonts.conf").string()}, file, kAutoOn);
  EXPECT_EQ(messages(result), std::vector<std::string>{keptBack(
                                  "DejaVuSans-Bold\\nDejaVuSans\\nDejaVuSerif",
                                  "DejaVuSans-Bold.ttf\\nDejaVuSans.ttf\\nDejaVuSerif.ttf")})
      << result.output;
  EXPECT_EQ(recordText(file), before);
}

// Its text is gone, so nothing the archive holds is kept, unasked.
TEST_F(ArchiveUpdateSession, ADocumentWithoutTextLeavesNoFontsArchived) {
  const std::string record = productRecord(threeFonts, kUpdate);
  for (const std::string& script : {std::string(kUpdate), std::string(kAutoOn)}) {
    SCOPED_TRACE(script);
    const auto file = document("Poster", {}, record);
    ASSERT_EQ(zipMembersInFile(file).size(), 3u);
    const SessionResult result = run(file, script);
    EXPECT_EQ(messages(result), kNoLines) << result.output;
    EXPECT_EQ(describeRecordInFile(file), (std::vector<std::string>{"boolean:false", "string:"}));
  }
}

TEST_F(ArchiveUpdateSession, AnArchiveThatCannotBeReadIsNotReplacedUnasked) {
  auto record =
      nlohmann::json::parse(writtenRecord(qv::machineIdentifier(), "", "Contains fonts:\nAlpha"));
  record["b41x_Typecask"]["array"][2]["binary"] = "bm90IGEgemlw";  // "not a zip"
  const std::string unreadable = "The font archive stored in this document cannot be read.";
  const struct {
    const char* what;
    std::string script;
    std::vector<std::string> told;
    bool replaced;
  } cases[] = {
      {"the update before a save",
       kAutoOn,
       {"alert: Typecask left this document's font archive as it was before saving. " + unreadable +
        "\\n\\nChoose \"Update font archive\" to rebuild it."},
       false},
      {"Update, then Cancel",
       std::string("answer cancel\n") + kUpdate,
       {"question: " + unreadable +
        "\\n\\nUpdating the font archive now would replace it. Update it anyway? -> Cancel"},
       false},
      {"Update, then OK",
       std::string("answer ok\n") + kUpdate,
       {"question: " + unreadable +
        "\\n\\nUpdating the font archive now would replace it. Update it anyway? -> OK"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = document("Poster", {{{"Alpha", "one"}}}, record.dump());
    const std::string before = recordText(file);
    const SessionResult result = run(file, c.script);
    EXPECT_EQ(messages(result), c.told) << result.output;
    if (c.replaced)
      EXPECT_EQ(zipMembersInFile(file), std::vector<std::string>{"Alpha.ttf"});
    else
      EXPECT_EQ(recordText(file), before);
  }
}

TEST_F(ArchiveUpdateSession, WhereTheTrashRefusesTheWorkspaceIsDeletedOutright) {
  const struct {
    const char* what;
    bool cacheOnTmpfs;
  } cases[] = {
      {"a cache on tmpfs, which has no trash", true},
      {"a file where the trash folder should be", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(cache);
    std::optional<TemporaryMount> mount;
    if (c.cacheOnTmpfs) {
      mount.emplace(cache, "tmpfs", "size=8m");
      if (!mount->mounted()) GTEST_SKIP() << mount->refusal();
    }
    const auto trash = home.path() / ".local/share/Trash";
    std::filesystem::remove_all(trash);
    if (!c.cacheOnTmpfs) writeFile(trash, "not a folder");

    const auto file = document("Poster", threeFonts);
    const SessionResult result = run(file, std::string(kUpdate) + kUpdate + kUpdate);
    EXPECT_EQ(messages(result), kNoLines) << result.output;
    EXPECT_EQ(describeRecordInFile(file).size(), 5u);
    EXPECT_FALSE(std::filesystem::exists(temporary() / "b41x_tmp"));
    EXPECT_FALSE(std::filesystem::exists(temporary() / "b41x_tmp.zip"));
    std::filesystem::remove_all(trash);
  }
}

// The paths of the items in a trash as its info files give them, in order.
std::vector<std::string> trashedPaths(const std::filesystem::path& trash) {
  std::vector<std::string> trashed;
  for (const auto& info : std::filesystem::directory_iterator(trash / "info")) {
    const std::string text = readFile(info.path());
    const auto path = text.find("\nPath=");
    trashed.push_back(text.substr(path + 6, text.find('\n', path + 1) - path - 6));
  }
  std::sort(trashed.begin(), trashed.end());
  return trashed;
}

TEST_F(ArchiveUpdateSession, TheTrashHoldsOnlyTheLatestWorkspaceAndZip) {
  const auto elsewhere = home.path() / "elsewhere";
  const auto homeTrash = home.path() / ".local/share/Trash";
  const auto linkedTrash = home.path() / "linked trash";
  // Trashed from another folder before, under the name the update's ZIP would take.
  const auto foreignZip = home.path() / "downloads/b41x_tmp.zip";
  const std::string uid = std::to_string(::geteuid());
  const std::vector<std::string> workspaceAndZip = {temporary().string() + "/b41x_tmp",
                                                    temporary().string() + "/b41x_tmp.zip"};
  const struct {
    const char* what;
    bool linkedToAnotherMount;
    bool homeTrashALink;  // the user's own link to a folder of the user's
    bool foreignZipInTrash;
    std::filesystem::path trash;
    std::vector<std::string> trashed;
  } cases[] = {
      {"the home trash", false, false, false, homeTrash, workspaceAndZip},
      // The trash at the top of the mount holds paths relative to that top.
      {"a temporary folder linked to another mount",
       true,
       false,
       false,
       elsewhere / (".Trash-" + uid),
       {"temporary/b41x_tmp", "temporary/b41x_tmp.zip"}},
      {"the home trash a link", false, true, false, linkedTrash, workspaceAndZip},
      {"another folder's b41x_tmp.zip in the trash",
       false,
       false,
       true,
       homeTrash,
       {workspaceAndZip[0], workspaceAndZip[1], foreignZip.string()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Automatic archiving starts off again.
    std::filesystem::remove_all(home.path() / ".local/share/Tessery");
    std::filesystem::remove_all(homeTrash);
    std::filesystem::remove_all(linkedTrash);
    std::filesystem::remove_all(temporary());
    std::optional<TemporaryMount> mount;
    if (c.linkedToAnotherMount) {
      mount.emplace(elsewhere, "ramfs");
      if (!mount->mounted()) GTEST_SKIP() << mount->refusal();
      std::filesystem::create_directories(elsewhere / "temporary");
      std::filesystem::create_directories(temporary().parent_path());
      std::filesystem::create_directory_symlink(elsewhere / "temporary", temporary());
    }
    if (c.homeTrashALink) {
      std::filesystem::create_directories(linkedTrash);
      std::filesystem::create_directories(homeTrash.parent_path());
      std::filesystem::create_directory_symlink(linkedTrash, homeTrash);
    }
    if (c.foreignZipInTrash) {
      writeFile(homeTrash / "files/b41x_tmp.zip", "another folder's ZIP");
      writeFile(
          homeTrash / "info/b41x_tmp.zip.trashinfo",
          "[Trash Info]\nPath=" + foreignZip.string() + "\nDeletionDate=2026-01-01T00:00:00\n");
    }
    const auto file = document("Poster", threeFonts);
    const SessionResult result =
        run(file, std::string(kAutoOn) + kUpdate + kUpdate + kUpdate + kUpdate + kUpdate);
    EXPECT_EQ(messages(result), kNoLines) << result.output;
    EXPECT_EQ(trashedPaths(c.trash), c.trashed) << "six updates, the last before the save";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.trash / "files"),
                            std::filesystem::directory_iterator()),
              std::ssize(c.trashed));
    if (c.foreignZipInTrash) {
      EXPECT_EQ(readFile(homeTrash / "files/b41x_tmp.zip"), "another folder's ZIP");
    }
  }
}

TEST_F(ArchiveUpdateSession, AFontFileThatIsAPipeIsLeftOutAsAMissingOne) {
  const auto file = document("Poster", {{{"Alpha", "one "}, {"Piped", "two"}}});
  const SessionResult result = run(file, kUpdate);
  EXPECT_EQ(messages(result), kNoLines) << result.output;
  const auto record = describeRecordInFile(file);
  ASSERT_EQ(record.size(), 5u);
  EXPECT_EQ(record[3], "unicode:Contains fonts:\nAlpha");
  EXPECT_EQ(zipMembersInFile(file), std::vector<std::string>{"Alpha.ttf"});
}

TEST_F(ArchiveUpdateSession, TheHostSetsTheModeOnlyOfATemporaryFolderItMakes) {
  const auto shared = home.path() / "shared";
  const struct {
    const char* what;
    mode_t before;  // the temporary folder's, or a shared folder's it links to; 0: none
    bool linkedToShared;
    mode_t after;
    mode_t umask;  // the host's
  } cases[] = {
      {"none: the host makes it", 0, false, 0700, 022},
      // And the folders on the way to it, the cache folder too.
      {"none: the host makes it, whatever the umask", 0, false, 0700, 0},
      {"none: the host makes it, also where the umask takes the owner's own bits", 0, false, 0700,
       0277},
      {"a folder the user made", 0755, false, 0755, 022},
      {"a link to a shared folder", 01777, true, 01777, 022},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(cache);
    std::filesystem::remove_all(shared);
    const auto folder = c.linkedToShared ? shared : temporary();
    if (c.before != 0) {
      std::filesystem::create_directories(folder);
      ASSERT_EQ(::chmod(folder.c_str(), c.before), 0);
    }
    if (c.linkedToShared) {
      std::filesystem::create_directories(temporary().parent_path());
      std::filesystem::create_directory_symlink(shared, temporary());
    }
    const mode_t testsUmask = ::umask(c.umask);
    const SessionResult result = run(document("Poster", threeFonts), kUpdate);
    ::umask(testsUmask);
    EXPECT_EQ(messages(result), kNoLines) << result.output;
    EXPECT_EQ(permissionsOf(folder), FileMode(c.after));
    EXPECT_EQ(std::filesystem::is_symlink(temporary()), c.linkedToShared);
    if (c.before == 0) {
      for (const auto& made : {cache, temporary().parent_path()})
        EXPECT_EQ(permissionsOf(made), FileMode(0700)) << made;
    }
  }
}

std::string repeated(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Files of different fonts that share a name are all kept, the later ones under a name of their
// own; a file that several runs or fonts name is kept once.
TEST_F(ArchiveUpdateSession, FontFilesThatShareANameAreAllKept) {
  writeFile(work / "a/Font.ttf", "Alpha's file");
  writeFile(work / "b/Font.ttf", "Beta's file");
  writeFile(work / "c/Font 2.ttf", "Gamma's file");
  writeFile(work / "d/font.TTF", "Delta's file");
  writeFile(work / "e/Zeta.ttf", "Zeta's file");
  writeFile(work / "f/zeta.ttf", "zeta's file");
  writeFile(work / "g/\u00c4rger.ttf", "Anger's file");
  writeFile(work / "h/\u00e4rger.ttf", "anger's file");
  writeFile(work / "g/C\u0327e\u0301.otf", "decomposed file");
  writeFile(work / "h/\u00c7\u00e9.otf", "composed file");
  // 255 bytes, the most a file name has; numbered, it is cut inside an "é".
  const std::string longName = repeated("\u00e9", 125) + "x.ttf";
  writeFile(work / "g" / longName, "Long's file");
  writeFile(work / "h" / longName, "Longer's file");
  writeFile(work / "a/P\u00e4ar.pfb", "Pair A's outline");
  writeFile(work / "a/P\u00e4ar.pfm", "Pair A's metrics");
  writeFile(work / "b/P\u00c4AR.pfb", "Pair B's outline");
  writeFile(work / "b/P\u00c4AR.afm", "Pair B's metrics");
  writeFile(work / "c/P\u00c4AR.inf", "Pair C's metrics");
  writeFile(work / "d/P\u00e4ar.pfb", "another outline");
  writeCatalogue(work / "fonts.json", {{"Alpha", "Alpha", {"a/Font.ttf"}, true},
                                       {"AlphaTwin", "Alpha Twin", {"a/Font.ttf"}, true},
                                       {"AlphaAlias", "Alpha Alias", {"a/../a/Font.ttf"}, true},
                                       {"Delta", "Delta", {"d/font.TTF"}, true},
                                       {"Beta", "Beta", {"b/Font.ttf"}, true},
                                       {"Gamma", "Gamma", {"c/Font 2.ttf"}, true},
                                       {"Zeta", "Zeta", {"e/Zeta.ttf"}, true},
                                       {"ZetaLower", "Zeta Lower", {"f/zeta.ttf"}, true},
                                       {"Anger", "\u00c4rger", {"g/\u00c4rger.ttf"}, true},
                                       {"AngerLower", "\u00e4rger", {"h/\u00e4rger.ttf"}, true},
                                       {"Decomposed", "Decomposed", {"g/C\u0327e\u0301.otf"}, true},
                                       {"Composed", "Composed", {"h/\u00c7\u00e9.otf"}, true},
                                       {"Long", "Long", {"g/" + longName}, true},
                                       {"Longer", "Longer", {"h/" + longName}, true},
                                       {"PairA", "Pair A", {"a/P\u00e4ar.pfb", "a/P\u00e4ar.pfm"}},
                                       {"PairB", "Pair B", {"b/P\u00c4AR.pfb", "b/P\u00c4AR.afm"}},
                                       // Pair B's outline with metrics of its own.
                                       {"PairC", "Pair C", {"b/P\u00c4AR.pfb", "c/P\u00c4AR.inf"}},
                                       {"Twice", "Twice", {"a/P\u00e4ar.pfb", "d/P\u00e4ar.pfb"}}});
  using Members = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* what;
    std::vector<Frame> frames;
    Members members;
    std::string fontList;
  } cases[] = {
      {"two fonts, one file name",
       {{{"Alpha", "one "}, {"Beta", "two "}, {"Alpha", "three"}}, {{"AlphaTwin", "four"}}},
       {{"Font 2.ttf", "Beta's file"}, {"Font.ttf", "Alpha's file"}},
       "Contains fonts:\nAlpha\nAlpha Twin\nBeta"},
      {"the first met keeps the name",
       {{{"Beta", "one "}, {"Alpha", "two"}}},
       {{"Font 2.ttf", "Alpha's file"}, {"Font.ttf", "Beta's file"}},
       "Contains fonts:\nAlpha\nBeta"},
      {"a new name is one no other file has",
       {{{"Gamma", "one "}, {"Alpha", "two "}, {"Beta", "three"}}},
       {{"Font 2.ttf", "Gamma's file"},
        {"Font 3.ttf", "Beta's file"},
        {"Font.ttf", "Alpha's file"}},
       "Contains fonts:\nAlpha\nBeta\nGamma"},
      // One would replace the other where names ignore case.
      {"names that differ only in case",
       {{{"Alpha", "one "}, {"Delta", "two"}}},
       {{"Font.ttf", "Alpha's file"}, {"font 2.TTF", "Delta's file"}},
       "Contains fonts:\nAlpha\nDelta"},
      {"one file named two ways",
       {{{"Alpha", "one "}, {"AlphaAlias", "two"}}},
       {{"Font.ttf", "Alpha's file"}},
       "Contains fonts:\nAlpha\nAlpha Alias"},
      {"one file named two ways, the longer way first",
       {{{"AlphaAlias", "one "}, {"Alpha", "two"}}},
       {{"Font.ttf", "Alpha's file"}},
       "Contains fonts:\nAlpha\nAlpha Alias"},
      {"names that differ only in the case of a Z",
       {{{"Zeta", "one "}, {"ZetaLower", "two"}}},
       {{"Zeta.ttf", "Zeta's file"}, {"zeta 2.ttf", "zeta's file"}},
       "Contains fonts:\nZeta\nZeta Lower"},
      {"names that differ only in the case of a letter beyond ASCII",
       {{{"Anger", "one "}, {"AngerLower", "two"}}},
       {{"\u00c4rger.ttf", "Anger's file"}, {"\u00e4rger 2.ttf", "anger's file"}},
       "Contains fonts:\n\u00c4rger\n\u00e4rger"},
      {"one name decomposed and composed",
       {{{"Decomposed", "one "}, {"Composed", "two"}}},
       {{"C\u0327e\u0301.otf", "decomposed file"}, {"\u00c7\u00e9 2.otf", "composed file"}},
       "Contains fonts:\nComposed\nDecomposed"},
      {"two files of the longest name",
       {{{"Long", "one "}, {"Longer", "two"}}},
       {{repeated("\u00e9", 124) + " 2.ttf", "Longer's file"}, {longName, "Long's file"}},
       "Contains fonts:\nLong\nLonger"},
      // A font's files take one number together, so a metrics file sits beside its own outline.
      {"two Type 1 fonts of one stem",
       {{{"PairA", "one "}, {"PairB", "two"}}},
       {{"P\u00c4AR 2.afm", "Pair B's metrics"},
        {"P\u00c4AR 2.pfb", "Pair B's outline"},
        {"P\u00e4ar.pfb", "Pair A's outline"},
        {"P\u00e4ar.pfm", "Pair A's metrics"}},
       "Contains fonts:\nPair A\nPair B"},
      // The file stored before keeps its name; the font's other file keeps away from the stem
      // of the other font's metrics.
      {"a font one of whose files another font stored",
       {{{"PairA", "one "}, {"PairB", "two "}, {"PairC", "three"}}},
       {{"P\u00c4AR 2.afm", "Pair B's metrics"},
        {"P\u00c4AR 2.pfb", "Pair B's outline"},
        {"P\u00c4AR 3.inf", "Pair C's metrics"},
        {"P\u00e4ar.pfb", "Pair A's outline"},
        {"P\u00e4ar.pfm", "Pair A's metrics"}},
       "Contains fonts:\nPair A\nPair B\nPair C"},
      {"two files of one font, one name",
       {{{"Twice", "one"}}},
       {{"P\u00e4ar 2.pfb", "another outline"}, {"P\u00e4ar.pfb", "Pair A's outline"}},
       "Contains fonts:\nTwice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = document("Poster", c.frames);
    const SessionResult result = run(file, kUpdate);
    EXPECT_EQ(messages(result), kNoLines) << result.output;
    const auto record = describeRecordInFile(file);
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[3], "unicode:" + c.fontList);
    EXPECT_EQ(zipContentsInFile(file), c.members);
  }
}

// A metrics file left out beside an outline of its stem that a rebuild keeps is a loss, so two
// Type 1 fonts never share a stem, even where none of their names clash: one font's leaving
// the text then drops its files without a question.
TEST_F(ArchiveUpdateSession, TypeOneFontsKeepStemsOfTheirOwn) {
  writeFile(work / "a/Font.pfb", "X's outline");
  writeFile(work / "a/Font.pfm", "X's metrics");
  writeFile(work / "c/Font.pfa", "Z's outline");
  writeFile(work / "c/Font.afm", "Z's metrics");
  writeFile(work / "e/font.pfa", "W's outline");
  writeFile(work / "e/font.AFM", "W's metrics");
  writeFile(work / "f/Font.inf", "Y's metrics");
  writeFile(work / "g/Font.pfa", "V's outline");
  const auto catalogue = work / "type1.json";
  writeCatalogue(catalogue, {{"X-Roman", "X Roman", {"a/Font.pfb", "a/Font.pfm"}},
                             {"Z-Roman", "Z Roman", {"c/Font.pfa", "c/Font.afm"}},
                             {"W-Roman", "W Roman", {"e/font.pfa", "e/font.AFM"}},
                             // X's outline with metrics of its own.
                             {"Y-Roman", "Y Roman", {"a/Font.pfb", "f/Font.inf"}},
                             // An outline alone.
                             {"V-Roman", "V Roman", {"g/Font.pfa"}}});
  using Names = std::vector<std::string>;
  const struct {
    const char* what;
    std::vector<Frame> archived;
    Names archivedMembers;
    std::vector<Frame> after;  // the text at the save that follows
    Names membersAfter;
  } cases[] = {
      {"one stem in two formats, the second left the text",
       {{{"X-Roman", "one "}, {"Z-Roman", "two"}}},
       {"Font 2.afm", "Font 2.pfa", "Font.pfb", "Font.pfm"},
       {{{"X-Roman", "one"}}},
       {"Font.pfb", "Font.pfm"}},
      // Met again, a font keeps the stem it took, not one away from its own files.
      {"one stem in two formats, each font in two runs",
       {{{"X-Roman", "one "}, {"Z-Roman", "two "}, {"X-Roman", "three"}}, {{"Z-Roman", "four"}}},
       {"Font 2.afm", "Font 2.pfa", "Font.pfb", "Font.pfm"},
       {{{"X-Roman", "one"}}},
       {"Font.pfb", "Font.pfm"}},
      {"one stem in two formats, the second first, the first left the text",
       {{{"Z-Roman", "one "}, {"X-Roman", "two "}, {"Z-Roman", "three"}}},
       {"Font 2.pfb", "Font 2.pfm", "Font.afm", "Font.pfa"},
       {{{"Z-Roman", "one"}}},
       {"Font.afm", "Font.pfa"}},
      {"stems that differ only in case",
       {{{"X-Roman", "one "}, {"W-Roman", "two"}}},
       {"Font.pfb", "Font.pfm", "font 2.AFM", "font 2.pfa"},
       {{{"X-Roman", "one"}}},
       {"Font.pfb", "Font.pfm"}},
      {"an outline of another font with metrics of its own, which left the text",
       {{{"X-Roman", "one "}, {"Y-Roman", "two"}}},
       {"Font 2.inf", "Font.pfb", "Font.pfm"},
       {{{"X-Roman", "one"}}},
       {"Font.pfb", "Font.pfm"}},
      {"an outline alone beside a pair of its stem, the pair left the text",
       {{{"X-Roman", "one "}, {"V-Roman", "two"}}},
       {"Font 2.pfa", "Font.pfb", "Font.pfm"},
       {{{"V-Roman", "two"}}},
       {"Font.pfa"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = document("Poster", c.archived);
    const SessionResult archiving = runWith(catalogue, {}, file, kUpdate);
    EXPECT_EQ(messages(archiving), kNoLines) << archiving.output;
    EXPECT_EQ(zipMembersInFile(file), c.archivedMembers);
    writeDocument(file, c.after, nlohmann::json::parse(readFile(file))["dictionary"].dump());
    const SessionResult saving = runWith(catalogue, {}, file, kAutoOn);
    EXPECT_EQ(messages(saving), kNoLines) << saving.output;
    EXPECT_EQ(zipMembersInFile(file), c.membersAfter);
  }
}

// Names that are not UTF-8 fold their ASCII letters alone, "Z" as well.
TEST_F(ArchiveUpdateSession, FileNamesThatAreNotUtf8AreComparedByTheirAsciiLetters) {
  const std::string upper = "Z\xC4.ttf", lower = "z\xC4.ttf";
  const auto installed = work / "installed";
  writeFile(installed / "one" / upper, readFile(installedFontFile("DejaVuSans")));
  writeFile(installed / "two" / lower, readFile(installedFontFile("DejaVuSerif")));
  writeFile(work / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                                     (installed / "one").string() + "</dir><dir>" +
                                     (installed / "two").string() + "</dir><cachedir>" +
                                     (work / "fontconfig").string() + "</cachedir></fontconfig>\n");
  const auto file = document("Poster", {{{"DejaVuSans", "one "}, {"DejaVuSerif", "two"}}});
  const SessionResult result = runWith(
      work / "fonts.json", {"FONTCONFIG_FILE=" + (work / "fonts.conf").string()}, file, kUpdate);
  EXPECT_EQ(messages(result), kNoLines) << result.output;
  EXPECT_EQ(zipMembersInFile(file), (std::vector<std::string>{upper, "z\xC4 2.ttf"}));
}

// "Sans" occurs in "Sans Bold", and is another font all the same.
TEST_F(ArchiveUpdateSession, AFontIsListedAndToldNotActivatedByItsWholeName) {
  writeFile(work / "a/Sans.ttf", "Sans's file");
  writeFile(work / "a/SansBold.ttf", "Sans Bold's file");
  const struct {
    const char* what;
    bool sansActivated;
    std::string toldNotActivated;
    std::string fontList;
  } cases[] = {
      {"Sans Bold not activated", true, "Sans Bold\\n", "Contains fonts:\nSans"},
      {"both not activated", false, "Sans Bold\\nSans\\n", "Contains fonts:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeCatalogue(work / "names.json", {{"Sans", "Sans", {"a/Sans.ttf"}, c.sansActivated},
                                         {"Sans-Bold", "Sans Bold", {"a/SansBold.ttf"}, false}});
    const auto file = document("Poster", {{{"Sans-Bold", "one "}, {"Sans", "two"}}});
    const SessionResult result =
        runWith(work / "names.json", {}, file, std::string(kUpdate) + kShowPanel);
    EXPECT_EQ(messages(result),
              std::vector<std::string>{"host-alert: These Fonts are not Activated and Could Not "
                                       "Be Copied by Typecask:\\n\\n" +
                                       c.toldNotActivated})
        << result.output;
    const auto record = describeRecordInFile(file);
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[3], "unicode:" + c.fontList);
    EXPECT_EQ(zipMembersInFile(file), (std::vector<std::string>{"Sans.ttf", "SansBold.ttf"}));
    const ShownWindow panel = lastShownWindow(result.output);
    ASSERT_EQ(panel.widgets.size(), 9u) << result.output;
    EXPECT_EQ(panel.widgets[2].tooltip, c.sansActivated ? escapedLines(c.fontList) : kNoFontsTip);
  }
}

}  // namespace
