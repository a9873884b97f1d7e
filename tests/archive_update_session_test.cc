// Updating a document's archive in sessions of the real host: a failed update keeps the archive
// that was there, an archive written elsewhere keeps its password, a font this computer has no
// file for is not dropped without a question, the workspace leaves at most one copy in the
// trash, or none where there is no trash, and font files that share a name are all kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "dictionary.h"
#include "support/host_run.h"
#include "support/mounts.h"
#include "support/panel_documents.h"
#include "support/session.h"

namespace {

using namespace testing_support;

const char kStart[] = "option today 2025-03-07\nstart\nmenu \"Tool Palettes\" Typecask\n";
const char kUpdate[] = "click Typecask \"Update font archive\"\n";
const char kAutoOn[] = "click Typecask \"Auto OFF\"\n";
const char kZipFailed[] = "alert: Typecask could not create the font zip archive";
const char kWorkspaceFailed[] =
    "alert: Please report bug 868: Cannot create workspace to gather font files";
const std::vector<std::string> kNoLines;

// The record under the key in a document file as JSON text, byte for byte as saved.
std::string recordText(const std::filesystem::path& document) {
  const auto json = nlohmann::json::parse(readFile(document), nullptr, false);
  if (json.is_discarded() || !json["dictionary"].contains("b41x_Typecask")) return "none";
  return json["dictionary"]["b41x_Typecask"].dump();
}

// The members of the ZIP in entry 2 of a document file's record: (name, bytes) of each.
std::vector<std::pair<std::string, std::string>> zipContentsInFile(
    const std::filesystem::path& document) {
  const auto json = nlohmann::json::parse(readFile(document));
  std::string zip;
  EXPECT_TRUE(host::decodeBase64(json["dictionary"]["b41x_Typecask"]["array"][2]["binary"], zip));
  std::vector<std::pair<std::string, std::string>> members;
  zip_error_t error;
  zip_source_t* source = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    ADD_FAILURE() << "the record's ZIP does not open";
    if (source) zip_source_free(source);
    return members;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
    std::string bytes(stat.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
    if (!file || zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
      ADD_FAILURE() << "member " << stat.name << " does not read";
    if (file) zip_fclose(file);
    members.emplace_back(stat.name, bytes);
  }
  zip_close(archive);
  return members;
}

std::vector<std::string> zipMembersInFile(const std::filesystem::path& document) {
  std::vector<std::string> names;
  for (const auto& member : zipContentsInFile(document)) names.push_back(member.first);
  return names;
}

// What a person is told or asked.
std::vector<std::string> messages(const SessionResult& result) {
  return result.linesStartingWith({"alert:", "host-alert:", "warning:", "question:"});
}

// A HOME with three fonts of the catalogue, Alpha, Beta and Gamma, each a file of 96 KB that
// does not compress, and documents that use them.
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
  // runs the script and saves the document. With `relativeHome` the host runs in `current()`
  // with a HOME relative to it, and so has a relative temporary folder.
  SessionResult run(const std::filesystem::path& file, const std::string& script,
                    bool relativeHome = false) {
    HostRun settings;
    settings.script = "option fonts " + scriptQuoted((work / "fonts.json").string()) + "\n" +
                      kStart + openCommand(file) + script + "save\nquit\n";
    settings.environment = {"XDG_CACHE_HOME=" + cache.string()};
    if (relativeHome) {
      settings.environment = {"HOME=home"};
      settings.workingFolder = current();
    }
    HostRunResult result = runHost(settings);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    return result;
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

    const SessionResult result = run(file, kUpdate, c.relativeTemporary);
    EXPECT_EQ(messages(result), c.told) << result.output;
    if (c.relativeTemporary) {
      EXPECT_EQ(readFile(relative / "b41x_tmp/notes.txt"), "notes");
      EXPECT_EQ(readFile(relative / "b41x_tmp.zip"), "a ZIP of the user's");
    }
    if (c.recordAfter.empty())
      EXPECT_EQ(recordText(file), before) << "the archive is not exactly as it was";
    else
      EXPECT_EQ(describeRecordInFile(file), c.recordAfter);
  }
}

TEST_F(ArchiveUpdateSession, AnArchiveWrittenElsewhereKeepsItsPassword) {
  const struct {
    const char* what;
    bool archiveBefore;
    std::string script;
    std::string passwordAfter;
  } cases[] = {
      {"the Update button", true, kUpdate, kElsewherePassword},
      {"the update before a save", true, kAutoOn, kElsewherePassword},
      {"a typed password replaces it", true, "type Typecask Password: \"typed here\"\n",
       "typed here"},
      // A new archive with the box checked and no password typed has an empty password.
      {"a new archive", false, "check Typecask \"Require password to extract font archive\"\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file =
        document("Poster", threeFonts, c.archiveBefore ? elsewhereRecord(true) : "{}");
    const SessionResult result = run(file, c.script);
    EXPECT_EQ(messages(result), kNoLines) << result.output;
    const auto record = describeRecordInFile(file);
    ASSERT_EQ(record.size(), 5u) << result.output;
    EXPECT_EQ(record[0], "boolean:true");
    EXPECT_EQ(record[1], "string:" + c.passwordAfter);
    EXPECT_EQ(record[3], "unicode:Contains fonts:\nAlpha\nBeta\nGamma");
  }
}

TEST_F(ArchiveUpdateSession, AFontWithoutAFileHereIsNotDroppedUnasked) {
  // Ghost Regular's file is not there; NoSuchFont-Bold is a font this computer does not know.
  const std::vector<Frame> lacking = {
      {{"Alpha", "one "}, {"Ghost-Regular", "two "}, {"NoSuchFont-Bold", "three"}}};
  const std::string question =
      "question: These fonts used in this document have no font file on this computer:\\n\\n"
      "Ghost Regular\\nNoSuchFont-Bold\\n\\nUpdating the font archive now would leave them out "
      "of it. Update it anyway?";
  const std::vector<std::string> rebuilt = {"unicode:Contains fonts:\nAlpha"};
  const struct {
    const char* what;
    bool archiveBefore;
    std::string script;
    std::vector<std::string> told;
    std::vector<std::string> fontListAfter;  // empty: the record exactly as it was
  } cases[] = {
      {"the update before a save", true, kAutoOn, kNoLines, {}},
      {"Update, then Cancel",
       true,
       std::string("answer cancel\n") + kUpdate,
       {question + " -> Cancel"},
       {}},
      {"Update, then OK",
       true,
       std::string("answer ok\n") + kUpdate,
       {question + " -> OK"},
       rebuilt},
      {"a new password, then Cancel",
       true,
       "answer cancel\ntype Typecask Password: \"new\"\n",
       {question + " -> Cancel"},
       {}},
      {"a new password, then OK",
       true,
       "answer ok\ntype Typecask Password: \"new\"\n",
       {question + " -> OK"},
       rebuilt},
      {"the password box, then Cancel",
       true,
       "answer cancel\ncheck Typecask \"Require password to extract font archive\"\n",
       {question + " -> Cancel"},
       {}},
      {"Update without an archive to lose", false, kUpdate, kNoLines, rebuilt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = document("Poster", lacking, c.archiveBefore ? elsewhereRecord(false) : "{}");
    const std::string before = recordText(file);
    const SessionResult result = run(file, c.script);
    EXPECT_EQ(messages(result), c.told) << result.output;
    if (c.fontListAfter.empty()) {
      EXPECT_EQ(recordText(file), before) << "the archive is not exactly as it was";
    } else {
      const auto record = describeRecordInFile(file);
      ASSERT_EQ(record.size(), 5u);
      EXPECT_EQ(record[3], c.fontListAfter[0]);
    }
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
  const std::string uid = std::to_string(::geteuid());
  const struct {
    const char* what;
    bool linkedToAnotherMount;
    std::filesystem::path trash;
    std::vector<std::string> trashed;
  } cases[] = {
      {"the home trash",
       false,
       home.path() / ".local/share/Trash",
       {temporary().string() + "/b41x_tmp", temporary().string() + "/b41x_tmp.zip"}},
      // The trash at the top of the mount holds paths relative to that top.
      {"a temporary folder linked to another mount",
       true,
       elsewhere / (".Trash-" + uid),
       {"temporary/b41x_tmp", "temporary/b41x_tmp.zip"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Automatic archiving starts off again.
    std::filesystem::remove_all(home.path() / ".local/share/Tessery");
    std::optional<TemporaryMount> mount;
    if (c.linkedToAnotherMount) {
      mount.emplace(elsewhere, "ramfs");
      if (!mount->mounted()) GTEST_SKIP() << mount->refusal();
      std::filesystem::create_directories(elsewhere / "temporary");
      std::filesystem::remove_all(temporary());
      std::filesystem::create_directories(temporary().parent_path());
      std::filesystem::create_directory_symlink(elsewhere / "temporary", temporary());
    }
    const auto file = document("Poster", threeFonts);
    const SessionResult result =
        run(file, std::string(kAutoOn) + kUpdate + kUpdate + kUpdate + kUpdate + kUpdate);
    EXPECT_EQ(messages(result), kNoLines) << result.output;
    EXPECT_EQ(trashedPaths(c.trash), c.trashed) << "six updates, the last before the save";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.trash / "files"),
                            std::filesystem::directory_iterator()),
              2);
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

// Files of different fonts that share a name are all kept, the later ones under a name of their
// own; a file that several runs or fonts name is kept once.
TEST_F(ArchiveUpdateSession, FontFilesThatShareANameAreAllKept) {
  writeFile(work / "a/Font.ttf", "Alpha's file");
  writeFile(work / "b/Font.ttf", "Beta's file");
  writeFile(work / "c/Font 2.ttf", "Gamma's file");
  writeCatalogue(work / "fonts.json", {{"Alpha", "Alpha", {"a/Font.ttf"}, true},
                                       {"AlphaTwin", "Alpha Twin", {"a/Font.ttf"}, true},
                                       {"Beta", "Beta", {"b/Font.ttf"}, true},
                                       {"Gamma", "Gamma", {"c/Font 2.ttf"}, true}});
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

}  // namespace
