// Updating a document's archive in sessions of the real host: a failed update keeps the archive
// that was there, an archive written elsewhere keeps its password, a font this computer has no
// file for is not dropped without a question, and the workspace leaves at most one copy in the
// trash, or none where there is no trash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "dictionary.h"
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

// The names of the members of the ZIP in entry 2 of a document file's record.
std::vector<std::string> zipMembersInFile(const std::filesystem::path& document) {
  const auto json = nlohmann::json::parse(readFile(document));
  std::string zip;
  EXPECT_TRUE(host::decodeBase64(json["dictionary"]["b41x_Typecask"]["array"][2]["binary"], zip));
  std::vector<std::string> names;
  zip_error_t error;
  zip_source_t* source = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    ADD_FAILURE() << "the record's ZIP does not open";
    if (source) zip_source_free(source);
    return names;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    names.push_back(zip_get_name(archive, zip_uint64_t(i), 0));
  zip_close(archive);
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
  // runs the script and saves the document.
  SessionResult run(const std::filesystem::path& file, const std::string& script) {
    SessionResult result =
        runSession("option fonts " + scriptQuoted((work / "fonts.json").string()) + "\n" + kStart +
                       openCommand(file) + script + "save\nquit\n",
                   {"XDG_CACHE_HOME=" + cache.string()});
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    return result;
  }

  std::filesystem::path temporary() const { return cache / "typecask-host/temporary"; }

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
    bool archiveBefore;
    std::vector<Frame> frames;
    std::vector<std::string> told;
    std::vector<std::string> recordAfter;  // empty: exactly as it was
  } cases[] = {
      {"the workspace cannot be made", "", true, true, threeFonts, {kWorkspaceFailed}, {}},
      // Room for the three copies (288 KB) but not for the ZIP as well.
      {"the ZIP cannot be written", "size=400k", false, true, threeFonts, {kZipFailed}, {}},
      // Not even room for one copy: the update must not pass for one without fonts.
      {"no font file can be copied", "size=64k", false, true, threeFonts, {kZipFailed}, {}},
      {"no font file can be copied, no archive before",
       "size=64k",
       false,
       false,
       threeFonts,
       {kZipFailed},
       twoEntries},
      {"no text frame: nothing to keep", "", false, true, {}, kNoLines, twoEntries},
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
    const auto file = document("Poster", c.frames, c.archiveBefore ? elsewhereRecord(false) : "{}");
    const std::string before = recordText(file);

    const SessionResult result = run(file, kUpdate);
    EXPECT_EQ(messages(result), c.told) << result.output;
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
      // A person pressing Enter keeps the archive.
      {"Update, then the default button", true, kUpdate, {question + " -> Cancel"}, {}},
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

TEST_F(ArchiveUpdateSession, TheTrashHoldsOnlyTheLatestWorkspaceAndZip) {
  const auto file = document("Poster", threeFonts);
  const SessionResult result = run(file, std::string(kAutoOn) + kUpdate + kUpdate + kUpdate);
  EXPECT_EQ(messages(result), kNoLines) << result.output;

  const auto trash = home.path() / ".local/share/Trash";
  std::vector<std::string> trashed;
  for (const auto& info : std::filesystem::directory_iterator(trash / "info")) {
    const std::string text = readFile(info.path());
    const auto path = text.find("\nPath=");
    trashed.push_back(text.substr(path + 6, text.find('\n', path + 1) - path - 6));
  }
  std::sort(trashed.begin(), trashed.end());
  EXPECT_EQ(trashed, (std::vector<std::string>{temporary().string() + "/b41x_tmp",
                                               temporary().string() + "/b41x_tmp.zip"}))
      << "four updates, the last before the save";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(trash / "files"),
                          std::filesystem::directory_iterator()),
            2);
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

}  // namespace
