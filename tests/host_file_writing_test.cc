// The host's own files as it writes them: a document's save and the host preferences keep the
// file's mode, owner, group and access ACL, write through a symlink unless it is another user's
// in a folder others may write, make the folders of the preferences the user's alone, leave a file
// its owner made read-only (or could not be read) as it was, also for root, are written in place
// where the folder takes no new file and the new bytes fit, keep what a person wrote that the
// reader does not understand, and fail with a message under a file-size limit; a document saved
// under a new name takes what the umask leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "dictionary.h"
#include "support/acl.h"
#include "support/documents.h"
#include "support/file_modes.h"
#include "support/host_run.h"
#include "support/mounts.h"
#include "support/panel_documents.h"
#include "support/panel_session.h"
#include "support/replaced_file_modes.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// As a person left it: the host's save prints it differently.
constexpr char kOriginalDocument[] = R"({"textFrames": [], "dictionary": {}})";
// Holds a comment, a line that is no setting, an empty line and a second section, all of which a
// rewrite must keep byte for byte.
constexpr char kOriginalPrefs[] =
    "# colours for the help tips\n[Qv]\nHelpColorO = 0.5\nnot a setting\n\n[Other]\nx = 1\n";
// After `option host-pref Qv makerWebSite "https://maker.test"`.
constexpr char kUpdatedPrefs[] =
    "# colours for the help tips\n[Qv]\nHelpColorO = 0.5\nmakerWebSite = \"https://maker.test\"\n"
    "not a setting\n\n[Other]\nx = 1\n";
// The script line that picks the plug-in's extract menu item, and the alert the plug-in shows when
// it cannot write the ZIP.
constexpr char kExtract[] = "menu \"Type Utilities\" \"Extract Typecask Archive...\"\n";
constexpr char kNotExtracted[] =
    "alert: Typecask was unable to write the file to extract the fonts.";
// An empty ZIP archive of 22 bytes; any successful extraction leaves the file different from it.
const std::string kEmptyZip("PK\x05\x06" + std::string(18, '\0'));
// The escaped quotes survive script quoting, so the stored value keeps its own quotes, as
// kUpdatedPrefs shows.
constexpr char kSetPref[] = "option host-pref Qv makerWebSite \"\\\"https://maker.test\\\"\"\n";

// lstat gives a symlink's own mode, not its target's; 0 for a path that does not exist, which
// S_ISFIFO rejects.
mode_t modeOf(const fs::path& file) {
  struct stat info {};
  return ::lstat(file.c_str(), &info) == 0 ? info.st_mode : 0;
}

// ASSERT in a void helper records the failure but returns only from this helper, not from the
// calling test.
void setMode(const fs::path& file, mode_t mode) {
  ASSERT_EQ(::chmod(file.c_str(), mode), 0) << file;
}

// One scenario run by runCases. prepare and check receive the same folder, prepare returns the
// host script, and the host's exit code and standard error are compared with exitCode and message;
// an empty message is not checked.
struct WritingCase {
  const char* name;
  bool needsPermissions;  // only permission bits make the case
  // Prepares the files under the folder and returns the script.
  std::function<std::string(const fs::path& folder)> prepare;
  int exitCode;
  std::string message;  // on standard error
  std::function<void(const fs::path& folder)> check;
  bool needsRoot = false;  // only root may give a file the group the case needs
  // The user the host runs as, who owns the HOME and the folder; root's when none.
  std::optional<HostRun::User> user = std::nullopt;
};

// Runs each case in a HOME of its own, whose configuration folder is `folder`.
void runCases(const std::vector<WritingCase>& cases) {
  const bool obeyPermissions = canObeyPermissions();
  std::string skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that needs permission bits obeyed where this run cannot obey them, or needs root or
    // another user without root, is skipped and named in the final skip message.
    if ((c.needsPermissions && !obeyPermissions) || ((c.needsRoot || c.user) && ::geteuid() != 0)) {
      skipped += std::string(" \"") + c.name + "\"";
      continue;
    }
    TemporaryHome home;
    const fs::path folder = home.path() / "files";
    fs::create_directories(folder);
    // The HOME and folder are given to the case's user so that user may create files in them.
    if (c.user) {
      for (const auto& owned : {home.path(), folder})
        ASSERT_EQ(::chown(owned.c_str(), c.user->uid, c.user->gid), 0);
    }
    HostRun run;
    run.script = c.prepare(folder);
    // Only cases that depend on permission bits ask the host to obey them.
    run.obeyPermissions = c.needsPermissions;
    run.user = c.user;
    // A hung host, such as one blocked opening a pipe, fails its case after 60 seconds instead of
    // stalling the run.
    run.timeout = std::chrono::seconds(60);
    // The host preferences land in folder/typecask-host, where prefsFile looks.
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
  // Skipping after the loop lets every runnable case run first; the message lists those that were
  // not.
  if (!skipped.empty())
    GTEST_SKIP() << "not root, or root's permission overrides cannot be dropped here; not run:"
                 << skipped;
}

std::string openAndSave(const fs::path& file) {
  return "open " + scriptQuoted(file.string()) + "\nsave\n";
}

// True only when the host rewrote the file: the text differs from what was written yet still has
// "textFrames".
bool saved(const fs::path& file) {
  const std::string text = readFile(file);
  return text != kOriginalDocument && text.find("\"textFrames\"") != std::string::npos;
}

TEST(HostFileWriting, ADocumentSaveKeepsTheFileAsItsOwnerHasIt) {
  // 245 characters plus ".aidoc" make a 251-byte name.
  const std::string longName = std::string(245, 'n') + ".aidoc";
  // Set in prepare and compared in check; both lambdas capture it by reference.
  ino_t inode = 0;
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
         EXPECT_EQ(permissionsOf(folder / "Doc.aidoc"), FileMode(0600));
       }},
      {"the owner and group stay", false,
       [](const fs::path& folder) {
         writeFile(folder / "Doc.aidoc", kOriginalDocument);
         // Handing the file to nobody needs root, hence needsRoot on this case.
         EXPECT_EQ(::chown((folder / "Doc.aidoc").c_str(), kNobody, kNoGroup), 0);
         setMode(folder / "Doc.aidoc", 0664);
         return openAndSave(folder / "Doc.aidoc");
       },
       0, "",
       [](const fs::path& folder) {
         EXPECT_TRUE(saved(folder / "Doc.aidoc"));
         struct stat info {};
         ::stat((folder / "Doc.aidoc").c_str(), &info);
         EXPECT_EQ(info.st_uid, kNobody);
         EXPECT_EQ(info.st_gid, kNoGroup);
         EXPECT_EQ(FileMode(info.st_mode), FileMode(0664));
       },
       true},
      // A new file could not keep root's ownership, and a sticky folder refuses the rename.
      {"root's document anyone may write, saved by another user in a sticky folder", false,
       [&](const fs::path& folder) {
         writeFile(folder / "shared" / "Doc.aidoc", kOriginalDocument);
         // 01777: anyone may create files in the folder, and the sticky bit stops them renaming
         // over others' files.
         setMode(folder / "shared", 01777);
         setMode(folder / "shared" / "Doc.aidoc", 0666);
         struct stat info {};
         ::stat((folder / "shared" / "Doc.aidoc").c_str(), &info);
         inode = info.st_ino;
         return openAndSave(folder / "shared" / "Doc.aidoc");
       },
       0, "",
       [&](const fs::path& folder) {
         EXPECT_TRUE(saved(folder / "shared" / "Doc.aidoc"));
         struct stat info {};
         ::stat((folder / "shared" / "Doc.aidoc").c_str(), &info);
         // The file must stay root's and keep its inode, so the bytes were written into the
         // existing file.
         EXPECT_EQ(info.st_uid, 0u);
         EXPECT_EQ(info.st_ino, inode) << "written in place";
         EXPECT_EQ(FileMode(info.st_mode), FileMode(0666));
       },
       false, HostRun::User{kNobody, kNoGroup}},
      {"a symlink is written through", false,
       [](const fs::path& folder) {
         writeFile(folder / "real" / "Doc.aidoc", kOriginalDocument);
         // A relative target, resolved from the link's own folder to folder/real.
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
      {"a read-only file is left alone", false,
       [](const fs::path& folder) {
         writeFile(folder / "Doc.aidoc", kOriginalDocument);
         // 0444: the save must fail and leave the bytes and mode as they were.
         setMode(folder / "Doc.aidoc", 0444);
         return openAndSave(folder / "Doc.aidoc");
       },
       1, "cannot write the document",
       [](const fs::path& folder) {
         EXPECT_EQ(readFile(folder / "Doc.aidoc"), kOriginalDocument);
         EXPECT_EQ(permissionsOf(folder / "Doc.aidoc"), FileMode(0444));
       }},
      {"a folder that takes no new file", true,
       [](const fs::path& folder) {
         writeFile(folder / "locked" / "Doc.aidoc", kOriginalDocument);
         // 0555 refuses new files, so the save must write in place. The case needs permission bits
         // obeyed, since root would pass anyway.
         setMode(folder / "locked", 0555);
         return openAndSave(folder / "locked" / "Doc.aidoc");
       },
       0, "", [](const fs::path& folder) { EXPECT_TRUE(saved(folder / "locked" / "Doc.aidoc")); }},
      {"a named pipe is no file to save to", false,
       [](const fs::path& folder) {
         writeFile(folder / "Doc.aidoc", kOriginalDocument);
         // save-as to a FIFO must fail, and the pipe must still be a pipe afterwards.
         EXPECT_EQ(::mkfifo((folder / "Pipe.aidoc").c_str(), 0600), 0);
         return openAndSave(folder / "Doc.aidoc") + "save-as " +
                scriptQuoted((folder / "Pipe.aidoc").string()) + "\n";
       },
       1, "Pipe.aidoc: not a regular file",
       [](const fs::path& folder) { EXPECT_TRUE(S_ISFIFO(modeOf(folder / "Pipe.aidoc"))); }},
  });
}

// The user nobody saves a document of another group, or of another owner, that it may write.
// Where the document's group cannot be kept, the group gets no more than others have.
TEST(HostFileWriting, ASaveNeverWidensWhoMayReadTheDocument) {
  // Each row gives an owner, group and mode, the groups of the writing user, and the group and
  // mode expected after the save.
  const auto& rows = replacedFileModes();
  std::vector<WritingCase> cases;
  for (const auto& r : rows)
    cases.push_back({r.what, false,
                     [&r](const fs::path& folder) {
                       writeFile(folder / "Doc.aidoc", kOriginalDocument);
                       EXPECT_EQ(::chown((folder / "Doc.aidoc").c_str(), r.owner, r.group), 0);
                       setMode(folder / "Doc.aidoc", r.mode);
                       return openAndSave(folder / "Doc.aidoc");
                     },
                     0, "",
                     [&r](const fs::path& folder) {
                       EXPECT_TRUE(saved(folder / "Doc.aidoc"));
                       struct stat info {};
                       ::stat((folder / "Doc.aidoc").c_str(), &info);
                       EXPECT_EQ(info.st_uid, r.owner);
                       EXPECT_EQ(info.st_gid, r.groupAfter);
                       EXPECT_EQ(FileMode(info.st_mode), FileMode(r.modeAfter));
                     },
                     false, HostRun::User{kNobody, kNoGroup, r.writersGroups}});
  runCases(cases);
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
         EXPECT_EQ(permissionsOf(prefsFile(folder)), FileMode(0600));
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
         EXPECT_EQ(permissionsOf(prefsFile(folder)), FileMode(0640));
       }},
      {"a key is changed where it stands", false,
       [&](const fs::path& folder) {
         withPrefs(folder, 0600);
         return "option host-pref Qv HelpColorO 0.25\n";
       },
       0, "",
       [](const fs::path& folder) {
         std::string expected = kOriginalPrefs;
         // Only the first "0.5" becomes "0.25"; every other byte stays.
         expected.replace(expected.find("0.5"), 3, "0.25");
         EXPECT_EQ(readFile(prefsFile(folder)), expected);
       }},
      {"a symlink is written through", false,
       [](const fs::path& folder) {
         writeFile(folder / "dotfiles" / "host-preferences", kOriginalPrefs);
         fs::create_directories(prefsFile(folder).parent_path());
         // The link resolves from typecask-host through ../dotfiles to the real file.
         fs::create_symlink("../dotfiles/host-preferences", prefsFile(folder));
         return kSetPref;
       },
       0, "",
       [](const fs::path& folder) {
         EXPECT_TRUE(fs::is_symlink(prefsFile(folder)));
         EXPECT_EQ(readFile(folder / "dotfiles" / "host-preferences"), kUpdatedPrefs);
       }},
      {"a read-only file is left alone", false,
       [&](const fs::path& folder) {
         withPrefs(folder, 0444);
         return kSetPref;
       },
       1, "cannot write the host preferences file",
       [](const fs::path& folder) {
         EXPECT_EQ(readFile(prefsFile(folder)), kOriginalPrefs);
         EXPECT_EQ(permissionsOf(prefsFile(folder)), FileMode(0444));
       }},
      {"a file that cannot be read is never overwritten", true,
       [&](const fs::path& folder) {
         // 0200: writable but not readable. The host must refuse rather than drop content it
         // cannot read. The case needs permission bits obeyed, since root could read it anyway;
         // check makes it readable again.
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
         // The host's folder refuses new files, so the preferences are written in place.
         setMode(prefsFile(folder).parent_path(), 0555);
         return kSetPref;
       },
       0, "",
       [](const fs::path& folder) { EXPECT_EQ(readFile(prefsFile(folder)), kUpdatedPrefs); }},
  });
}

// The user nobody may not read the document and its extracted ZIP by their ACL; an update, an
// extraction and a save leave it so.
TEST(HostFileWriting, ASaveAndAnExtractionKeepTheFilesAccessAcl) {
  TemporaryHome home;
  const fs::path document = home.path() / "work/Poster.aidoc",
                 zip = home.path() / "work/Poster_fonts.zip";
  writeDocument(document, {{{"DejaVuSans", "x"}}});
  writeFile(zip, kEmptyZip);
  for (const auto& file : {document, zip}) {
    setMode(file, 0644);
    // Adds a named-user entry giving nobody no rights; if no ACL can be set here the whole test is
    // skipped.
    if (!setAcl("-m u:nobody:---", file))
      GTEST_SKIP() << "the temporary folder's file system keeps no ACL, or setfacl is missing";
  }
  HostRun run;
  run.script =
      std::string(kPanelStart) + openCommand(document) + kUpdate + kExtract + "save\nquit\n";
  const auto result = runHost(run);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_NE(result.output.find("alert: Typecask has saved the fonts"), std::string::npos)
      << result.output;
  EXPECT_NE(readFile(document).find("b41x_Typecask"), std::string::npos) << "updated and saved";
  EXPECT_NE(readFile(zip), kEmptyZip) << "extracted";
  for (const auto& file : {document, zip})
    EXPECT_EQ(aclOf(file), "user::rw-\nuser:nobody:---\ngroup::r--\nmask::r--\nother::r--\n\n")
        << file;
}

// The configuration folder and the host's folder in it, which hold the host preferences, are the
// user's alone whatever the umask; one that is there already keeps its mode.
TEST(HostFileWriting, TheFoldersOfTheHostPreferencesAreTheUsersAlone) {
  const struct {
    const char* what;
    mode_t umask;
    mode_t before;  // the configuration folder's; 0: none
    mode_t after;
  } cases[] = {
      {"no umask", 0, 0, 0700},
      {"a umask that takes the owner's own bits", 0277, 0, 0700},
      {"a configuration folder that is there", 0, 0755, 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryHome home;
    const fs::path config = home.path() / "config";
    if (c.before != 0) {
      fs::create_directories(config);
      setMode(config, c.before);
    }
    HostRun run;
    run.script = kSetPref;
    run.environment = {"XDG_CONFIG_HOME=" + config.string()};
    // umask is per process and inherited by the host, so it is set only around runHost and
    // restored at once.
    const mode_t testsUmask = ::umask(c.umask);
    const auto result = runHost(run);
    ::umask(testsUmask);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(permissionsOf(config), FileMode(c.after));
    EXPECT_EQ(permissionsOf(config / "typecask-host"), FileMode(0700));
    EXPECT_NE(readFile(prefsFile(config)).find("makerWebSite"), std::string::npos);
  }
}

// A document saved under a new name is what the umask leaves of 0666, as any program's new file:
// it holds nothing secret, and the user's group may share it.
TEST(HostFileWriting, ADocumentSavedUnderANewNameTakesWhatTheUmaskLeaves) {
  const struct {
    const char* what;
    mode_t umask;
    mode_t mode;
  } cases[] = {{"umask 022", 022, 0644}, {"umask 002", 002, 0664}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryHome home;
    const fs::path folder = home.path() / "work";
    writeFile(folder / "Doc.aidoc", kOriginalDocument);
    HostRun run;
    run.script = openCommand(folder / "Doc.aidoc") + "save-as " +
                 scriptQuoted((folder / "Copy.aidoc").string()) + "\n";
    const mode_t testsUmask = ::umask(c.umask);
    const auto result = runHost(run);
    ::umask(testsUmask);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_TRUE(saved(folder / "Copy.aidoc"));
    EXPECT_EQ(permissionsOf(folder / "Copy.aidoc"), FileMode(c.mode));
  }
}

// A document whose archive is a ZIP of at least `size` bytes.
std::string bigRecord(size_t size) {
  // A dictionary whose "b41x_Typecask" array has five entries. The third is the base64 of a ZIP
  // holding Big.ttf with `size` bytes of 'z'.
  return R"({"b41x_Typecask": {"array": [{"boolean": false}, {"string": ""}, {"binary": ")" +
         host::encodeBase64(zipHolding("Big.ttf", std::string(size, 'z'))) +
         R"("}, {"unicode": "Contains fonts:\nDejaVu Sans"}, {"string": "ELSEWHERE"}]}})";
}

TEST(HostFileWriting, AWritePastTheFileSizeLimitFailsAndTheHostEndsNormally) {
  TemporaryHome home;
  const fs::path folder = home.path() / "work";
  // 64 × 1024 = 65,536 bytes.
  constexpr long long kLimit = 64 * 1024;
  // The archive is four times the limit, so both the document and the extracted ZIP outgrow it.
  writeDocument(folder / "Big.aidoc", {{{"DejaVuSans", "x"}}}, bigRecord(4 * kLimit));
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
    // The limit applies to the host process; the expected exit codes show the write fails with an
    // error and the host still ends normally.
    run.fileSizeLimit = kLimit;
    const auto result = runHost(run);
    EXPECT_EQ(result.exitCode, c.exitCode) << "153 is SIGXFSZ\n" << result.errorOutput;
    EXPECT_NE((result.output + result.errorOutput).find(c.report), std::string::npos)
        << result.output << result.errorOutput;
  }
}

TEST(HostFileWriting, AWriteInPlaceThatDoesNotFitKeepsTheOldFile) {
  TemporaryHome home;
  const fs::path work = home.path() / "work", full = home.path() / "full";
  // The new document or ZIP is larger than the room the full disk has left.
  writeDocument(work / "Big.aidoc", {{{"DejaVuSans", "x"}}}, bigRecord(256 * 1024));
  const std::string oldDocument = R"({"textFrames": [], "dictionary": {}})";
  const struct {
    const char* what;
    std::string mountOptions;  // room for the files below and no new file
    std::string script;
    int exitCode;
    std::string report;
    fs::path kept;  // holds its old bytes
    std::string old;
    // A ramfs reserves no room ahead; a folder of root's takes no new file from the user nobody,
    // who writes the file in place, past the file-size limit.
    const char* type = "tmpfs";
    long long fileSizeLimit = -1;
  } cases[] = {
      {"the host saves a document", "size=64k,nr_inodes=2",
       openCommand(work / "Big.aidoc") + "save-as " + scriptQuoted((full / "Old.aidoc").string()) +
           "\n",
       1,
       "cannot write the document " + (full / "Old.aidoc").string() + ": No space left on device",
       full / "Old.aidoc", oldDocument},
      {"the plug-in extracts the archive", "size=512k,nr_inodes=3",
       "start\n" + openCommand(full / "Big.aidoc") + kExtract + "quit\n", 0, kNotExtracted,
       full / "Big_fonts.zip", kEmptyZip},
      {"the host saves a document where no room can be reserved", "mode=0755",
       openCommand(work / "Big.aidoc") + "save-as " + scriptQuoted((full / "Old.aidoc").string()) +
           "\n",
       1, "cannot write the document " + (full / "Old.aidoc").string() + ": File too large",
       full / "Old.aidoc", oldDocument, "ramfs", 64 * 1024},
      {"the plug-in extracts the archive where no room can be reserved", "mode=0755",
       "start\n" + openCommand(full / "Big.aidoc") + kExtract + "quit\n", 0, kNotExtracted,
       full / "Big_fonts.zip", kEmptyZip, "ramfs", 64 * 1024},
  };
  // As root, the HOME is given to nobody so the ramfs cases, run as nobody, can reach the mount.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(home.path().c_str(), kNobody, kNoGroup), 0);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the ramfs cases set a size limit, and those run as nobody.
    const bool asNobody = c.fileSizeLimit >= 0;
    // GTEST_SKIP ends the whole test, so no later case runs either.
    if (asNobody && ::geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user";
    TemporaryMount mount(full, c.type, c.mountOptions);
    if (!mount.mounted()) GTEST_SKIP() << mount.refusal();
    // The extraction cases open the document inside the mount, so it is copied there before the
    // kept ZIP is written.
    if (c.kept.filename() == "Big_fonts.zip") fs::copy_file(work / "Big.aidoc", full / "Big.aidoc");
    writeFile(c.kept, c.old);
    // 0666 lets the user nobody write the kept file in place.
    setMode(c.kept, 0666);
    HostRun run;
    run.script = c.script;
    run.fileSizeLimit = c.fileSizeLimit;
    if (asNobody) run.user = HostRun::User{kNobody, kNoGroup};
    const auto result = runHost(run);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errorOutput;
    EXPECT_NE((result.output + result.errorOutput).find(c.report), std::string::npos)
        << result.output << result.errorOutput;
    // Whatever failed, the file written in place must hold its old bytes.
    EXPECT_EQ(readFile(c.kept), c.old) << "the old file is not as it was";
  }
}

// A ramfs reserves no room ahead (no fallocate); a folder of root's takes no new file from the
// user nobody, so the host writes in place over a longer old file.
TEST(HostFileWriting, AWriteInPlaceWhereNoRoomCanBeReservedStillWrites) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to mount and to act as another user";
  // 100,000 spaces make each old file longer than its new contents, so an in-place write must also
  // cut the file after the new bytes.
  const std::string padding(100000, ' ');
  const struct {
    const char* what;
    const char* file;  // written in place
    std::string script;
    std::string report;
  } cases[] = {
      {"the host saves a document", "Poster.aidoc", "save\n", ""},
      {"the plug-in extracts the archive", "Poster_fonts.zip",
       "start\n" + std::string(kExtract) + "quit\n", "alert: Typecask has saved the fonts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryHome home;
    ASSERT_EQ(::chown(home.path().c_str(), kNobody, kNoGroup), 0);
    const fs::path folder = home.path() / "ramfs";
    TemporaryMount mount(folder, "ramfs", "mode=0755");
    if (!mount.mounted()) GTEST_SKIP() << mount.refusal();
    writeDocument(folder / "Poster.aidoc", {{{"DejaVuSans", "x"}}}, elsewhereRecord(false));
    // Trailing spaces lengthen the document while it still reads as JSON.
    writeFile(folder / "Poster.aidoc", readFile(folder / "Poster.aidoc") + padding);
    writeFile(folder / "Poster_fonts.zip", padding);
    for (const char* file : {"Poster.aidoc", "Poster_fonts.zip"}) setMode(folder / file, 0666);

    HostRun run;
    run.user = HostRun::User{kNobody, kNoGroup};
    run.script = openCommand(folder / "Poster.aidoc") + c.script;
    const auto result = runHost(run);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_NE(result.output.find(c.report), std::string::npos) << result.output;
    const std::string written = readFile(folder / c.file);
    EXPECT_LT(written.size(), padding.size()) << "not written anew, or not cut after the new bytes";
    // The result starts as a ZIP ("PK") or as the host's document text ("{\n"), not with old
    // padding.
    EXPECT_EQ(written.substr(0, 2), std::string(c.file).ends_with(".zip") ? "PK" : "{\n");
  }
}

TEST(HostFileWriting, ALinkInAFolderOthersMayWriteIsFollowedOnlyWhereTheSystemWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
  // A uid other than root's and nobody's, used as a link owner.
  constexpr uid_t kOtherUser = 65533;
  const struct {
    const char* what;
    uid_t linkOwner;
    const char* link;  // in the shared folder, to the user's own file
    std::string script;
    int exitCode;
    const char* report;
    bool followed;
    mode_t folderMode = 01777;
  } cases[] = {
      {"another user's link: a save", kOtherUser, "Copy.aidoc", "save-as", 1,
       "/shared/Copy.aidoc: Permission denied", false},
      {"another user's link: an extraction", kOtherUser, "Poster_fonts.zip", "extract", 0,
       kNotExtracted, false},
      {"the user's own link: a save", kNobody, "Copy.aidoc", "save-as", 0, "", true},
      {"the folder owner's link: a save", 0, "Copy.aidoc", "save-as", 0, "", true},
      {"the folder owner's link: an extraction", 0, "Poster_fonts.zip", "extract", 0,
       "alert: Typecask has saved the fonts", true},
      {"another user's link in a folder anyone may write that is not sticky: a save", kOtherUser,
       "Copy.aidoc", "save-as", 1, "/shared/Copy.aidoc: Permission denied", false, 0777},
      {"another user's link there: an extraction", kOtherUser, "Poster_fonts.zip", "extract", 0,
       kNotExtracted, false, 0777},
      {"the folder owner's link there: a save", 0, "Copy.aidoc", "save-as", 0, "", true, 0777},
      {"another user's link in a sticky folder only its group may write: a save", kOtherUser,
       "Copy.aidoc", "save-as", 1, "/shared/Copy.aidoc: Permission denied", false, 01775},
      {"another user's link in a folder only its owner may write: a save", kOtherUser, "Copy.aidoc",
       "save-as", 0, "", true, 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The user nobody works in a folder root owns.
    TemporaryHome home;
    ASSERT_EQ(::chown(home.path().c_str(), kNobody, kNoGroup), 0);
    // The link's target is a file of nobody's in a private folder, standing for data a link could
    // redirect a write into.
    const fs::path shared = home.path() / "shared", thesis = home.path() / "private/thesis.txt";
    writeFile(thesis, "thesis");
    writeDocument(shared / "Poster.aidoc", {{{"DejaVuSans", "x"}}}, elsewhereRecord(false));
    for (const auto& path : {thesis.parent_path(), thesis, shared / "Poster.aidoc"})
      ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    fs::create_symlink(thesis, shared / c.link);
    // lchown sets the owner of the link itself, which the rule above looks at.
    ASSERT_EQ(::lchown((shared / c.link).c_str(), c.linkOwner, kNoGroup), 0);

    HostRun run;
    run.user = HostRun::User{kNobody, kNoGroup};
    run.script = c.script == "extract"
                     ? "start\n" + openCommand(shared / "Poster.aidoc") + kExtract + "quit\n"
                     : openCommand(shared / "Poster.aidoc") + "save-as " +
                           scriptQuoted((shared / c.link).string()) + "\n";
    const auto result = runHost(run);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errorOutput;
    EXPECT_NE((result.output + result.errorOutput).find(c.report), std::string::npos)
        << result.output << result.errorOutput;
    // The link must remain a link; the target changes only where the link is followed.
    EXPECT_TRUE(fs::is_symlink(shared / c.link));
    if (c.followed)
      EXPECT_NE(readFile(thesis), "thesis") << "written through the link";
    else
      EXPECT_EQ(readFile(thesis), "thesis");
  }
}

}  // namespace
