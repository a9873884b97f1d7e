// The host's own files as it writes them: a document's save and the host preferences keep the
// file's mode, write through a symlink, leave a file its owner made read-only (or could not be
// read) as it was, are written in place where the folder takes no new file, keep what a person
// wrote that the reader does not understand, and fail with a message under a file-size limit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "dictionary.h"
#include "support/documents.h"
#include "support/host_run.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// As a person left it: the host's save prints it differently.
constexpr char kOriginalDocument[] = R"({"textFrames": [], "dictionary": {}})";
constexpr char kOriginalPrefs[] =
    "# colours for the help tips\n[Qv]\nHelpColorO = 0.5\nnot a setting\n\n[Other]\nx = 1\n";
// After `option host-pref Qv makerWebSite "https://maker.test"`.
constexpr char kUpdatedPrefs[] =
    "# colours for the help tips\n[Qv]\nHelpColorO = 0.5\nmakerWebSite = \"https://maker.test\"\n"
    "not a setting\n\n[Other]\nx = 1\n";
constexpr char kSetPref[] = "option host-pref Qv makerWebSite \"\\\"https://maker.test\\\"\"\n";

mode_t modeOf(const fs::path& file) {
  struct stat info {};
  return ::lstat(file.c_str(), &info) == 0 ? info.st_mode : 0;
}

void setMode(const fs::path& file, mode_t mode) {
  ASSERT_EQ(::chmod(file.c_str(), mode), 0) << file;
}

struct WritingCase {
  const char* name;
  bool needsPermissions;  // only permission bits make the case
  // Prepares the files under the folder and returns the script.
  std::function<std::string(const fs::path& folder)> prepare;
  int exitCode;
  std::string message;  // on standard error
  std::function<void(const fs::path& folder)> check;
};

// Runs each case in a HOME of its own, whose configuration folder is `folder`.
void runCases(const std::vector<WritingCase>& cases) {
  const bool obeyPermissions = canObeyPermissions();
  std::string skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsPermissions && !obeyPermissions) {
      skipped += std::string(" \"") + c.name + "\"";
      continue;
    }
    TemporaryHome home;
    const fs::path folder = home.path() / "files";
    fs::create_directories(folder);
    HostRun run;
    run.script = c.prepare(folder);
    run.obeyPermissions = c.needsPermissions;
    run.timeout = std::chrono::seconds(60);
    run.environment = {"XDG_CONFIG_HOME=" + folder.string()};
    const auto result = runHost(run);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errorOutput;
    if (!c.message.empty()) {
      EXPECT_NE(result.errorOutput.find(c.message), std::string::npos) << result.errorOutput;
    }
    c.check(folder);
    // The folder and its files are the test's to remove again.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (!entry.is_symlink()) ::chmod(entry.path().c_str(), entry.is_directory() ? 0700 : 0600);
    ::chmod(folder.c_str(), 0700);
  }
  if (!skipped.empty())
    GTEST_SKIP() << "root's permission overrides cannot be dropped here; not run:" << skipped;
}

std::string openAndSave(const fs::path& file) {
  return "open " + scriptQuoted(file.string()) + "\nsave\n";
}

bool saved(const fs::path& file) {
  const std::string text = readFile(file);
  return text != kOriginalDocument && text.find("\"textFrames\"") != std::string::npos;
}

TEST(HostFileWriting, ADocumentSaveKeepsTheFileAsItsOwnerHasIt) {
  const std::string longName = std::string(245, 'n') + ".aidoc";
  runCases({
      {"the mode stays", false,
       [](const fs::path& folder) {
         writeFile(folder / "Doc.aidoc", kOriginalDocument);
         setMode(folder / "Doc.aidoc", 0600);
         return openAndSave(folder / "Doc.aidoc");
       },
       0, "",
       [](const fs::path& folder) {
         EXPECT_TRUE(saved(folder / "Doc.aidoc"));
         EXPECT_EQ(modeOf(folder / "Doc.aidoc") & 07777, 0600u);
       }},
      {"a symlink is written through", false,
       [](const fs::path& folder) {
         writeFile(folder / "real" / "Doc.aidoc", kOriginalDocument);
         fs::create_symlink("real/Doc.aidoc", folder / "Doc.aidoc");
         return openAndSave(folder / "Doc.aidoc");
       },
       0, "",
       [](const fs::path& folder) {
         EXPECT_TRUE(fs::is_symlink(folder / "Doc.aidoc"));
         EXPECT_TRUE(saved(folder / "real" / "Doc.aidoc"));
       }},
      {"a name as long as a name may be", false,
       [&](const fs::path& folder) {
         writeFile(folder / longName, kOriginalDocument);
         return openAndSave(folder / longName);
       },
       0, "", [&](const fs::path& folder) { EXPECT_TRUE(saved(folder / longName)); }},
      {"a read-only file is left alone", true,
       [](const fs::path& folder) {
         writeFile(folder / "Doc.aidoc", kOriginalDocument);
         setMode(folder / "Doc.aidoc", 0444);
         return openAndSave(folder / "Doc.aidoc");
       },
       1, "cannot write the document",
       [](const fs::path& folder) {
         EXPECT_EQ(readFile(folder / "Doc.aidoc"), kOriginalDocument);
         EXPECT_EQ(modeOf(folder / "Doc.aidoc") & 07777, 0444u);
       }},
      {"a folder that takes no new file", true,
       [](const fs::path& folder) {
         writeFile(folder / "locked" / "Doc.aidoc", kOriginalDocument);
         setMode(folder / "locked", 0555);
         return openAndSave(folder / "locked" / "Doc.aidoc");
       },
       0, "", [](const fs::path& folder) { EXPECT_TRUE(saved(folder / "locked" / "Doc.aidoc")); }},
      {"a named pipe is no file to save to", false,
       [](const fs::path& folder) {
         writeFile(folder / "Doc.aidoc", kOriginalDocument);
         EXPECT_EQ(::mkfifo((folder / "Pipe.aidoc").c_str(), 0600), 0);
         return openAndSave(folder / "Doc.aidoc") + "save-as " +
                scriptQuoted((folder / "Pipe.aidoc").string()) + "\n";
       },
       1, "Pipe.aidoc: not a regular file",
       [](const fs::path& folder) { EXPECT_TRUE(S_ISFIFO(modeOf(folder / "Pipe.aidoc"))); }},
  });
}

fs::path prefsFile(const fs::path& folder) {
  return folder / "typecask-host" / "host-preferences";
}

TEST(HostFileWriting, TheHostPreferencesKeepTheFileAsItsOwnerHasIt) {
  const auto withPrefs = [](const fs::path& folder, mode_t mode) {
    writeFile(prefsFile(folder), kOriginalPrefs);
    setMode(prefsFile(folder), mode);
  };
  runCases({
      {"a new file is the owner's alone", false, [](const fs::path&) { return kSetPref; }, 0, "",
       [](const fs::path& folder) {
         EXPECT_EQ(modeOf(prefsFile(folder)) & 07777, 0600u);
         EXPECT_EQ(readFile(prefsFile(folder)), "[Qv]\nmakerWebSite = \"https://maker.test\"\n");
       }},
      {"the mode stays and unknown lines are kept", false,
       [&](const fs::path& folder) {
         withPrefs(folder, 0640);
         return kSetPref;
       },
       0, "",
       [](const fs::path& folder) {
         EXPECT_EQ(readFile(prefsFile(folder)), kUpdatedPrefs);
         EXPECT_EQ(modeOf(prefsFile(folder)) & 07777, 0640u);
       }},
      {"a key is changed where it stands", false,
       [&](const fs::path& folder) {
         withPrefs(folder, 0600);
         return "option host-pref Qv HelpColorO 0.25\n";
       },
       0, "",
       [](const fs::path& folder) {
         std::string expected = kOriginalPrefs;
         expected.replace(expected.find("0.5"), 3, "0.25");
         EXPECT_EQ(readFile(prefsFile(folder)), expected);
       }},
      {"a symlink is written through", false,
       [](const fs::path& folder) {
         writeFile(folder / "dotfiles" / "host-preferences", kOriginalPrefs);
         fs::create_directories(prefsFile(folder).parent_path());
         fs::create_symlink("../dotfiles/host-preferences", prefsFile(folder));
         return kSetPref;
       },
       0, "",
       [](const fs::path& folder) {
         EXPECT_TRUE(fs::is_symlink(prefsFile(folder)));
         EXPECT_EQ(readFile(folder / "dotfiles" / "host-preferences"), kUpdatedPrefs);
       }},
      {"a read-only file is left alone", true,
       [&](const fs::path& folder) {
         withPrefs(folder, 0444);
         return kSetPref;
       },
       1, "cannot write the host preferences file",
       [](const fs::path& folder) {
         EXPECT_EQ(readFile(prefsFile(folder)), kOriginalPrefs);
         EXPECT_EQ(modeOf(prefsFile(folder)) & 07777, 0444u);
       }},
      {"a file that cannot be read is never overwritten", true,
       [&](const fs::path& folder) {
         withPrefs(folder, 0200);
         return kSetPref;
       },
       1, "cannot write the host preferences file",
       [](const fs::path& folder) {
         setMode(prefsFile(folder), 0600);
         EXPECT_EQ(readFile(prefsFile(folder)), kOriginalPrefs);
       }},
      {"a folder that takes no new file", true,
       [&](const fs::path& folder) {
         withPrefs(folder, 0600);
         setMode(prefsFile(folder).parent_path(), 0555);
         return kSetPref;
       },
       0, "",
       [](const fs::path& folder) { EXPECT_EQ(readFile(prefsFile(folder)), kUpdatedPrefs); }},
  });
}

TEST(HostFileWriting, AWritePastTheFileSizeLimitFailsAndTheHostEndsNormally) {
  TemporaryHome home;
  const fs::path folder = home.path() / "work";
  constexpr long long kLimit = 64 * 1024;
  // The archive is four times the limit, so both the document and the extracted ZIP outgrow it.
  const std::string record =
      R"({"b41x_Typecask": {"array": [{"boolean": false}, {"string": ""}, {"binary": ")" +
      host::encodeBase64(std::string(4 * kLimit, 'z')) +
      R"("}, {"unicode": "Contains fonts:\nDejaVu Sans"}, {"string": "ELSEWHERE"}]}})";
  writeDocument(folder / "Big.aidoc", {{{"DejaVuSans", "x"}}}, record);
  const std::string open = "open " + scriptQuoted((folder / "Big.aidoc").string()) + "\n";
  const struct {
    const char* name;
    std::string script;
    int exitCode;
    std::string report;
  } cases[] = {
      {"the host saves a document",
       open + "save-as " + scriptQuoted((folder / "Copy.aidoc").string()) + "\n", 1,
       "cannot write the document " + (folder / "Copy.aidoc").string() + ": File too large"},
      {"the plug-in extracts the archive",
       "start\n" + open + "menu \"Type Utilities\" \"Extract Typecask Archive...\"\nquit\n", 0,
       "alert: Typecask was unable to write the file to extract the fonts."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostRun run;
    run.script = c.script;
    run.fileSizeLimit = kLimit;
    const auto result = runHost(run);
    EXPECT_EQ(result.exitCode, c.exitCode) << "153 is SIGXFSZ\n" << result.errorOutput;
    EXPECT_NE((result.output + result.errorOutput).find(c.report), std::string::npos)
        << result.output << result.errorOutput;
  }
}

}  // namespace
