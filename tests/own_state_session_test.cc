// What the product and the host keep for themselves, in sessions of the host run by the user
// nobody beside another user (65533): the plug-in's preferences, the host's preferences and the
// host's temporary folder are read and written only along the user's own path, and elsewhere the
// session says so once and leaves the other user's files as they are; and what the session makes
// for its own state has its stated mode whatever the umask, so the next session writes it again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/acl.h"
#include "support/documents.h"
#include "support/file_modes.h"
#include "support/host_run.h"
#include "support/other_user.h"
#include "support/panel_documents.h"
#include "support/panel_session.h"
#include "support/prefs_files.h"
#include "support/replaced_file_modes.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

constexpr uid_t kOtherUser = 65533;

size_t countOf(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

struct StateCase {
  const char* what;
  std::function<void(const fs::path& top, const fs::path& home)> prepare;
  std::string said;  // the message, with "~" for the top folder's path
  std::function<void(const fs::path& top)> check;
};

// A HOME of the user nobody, in a folder of root's.
class OwnStateSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
    ::chmod(top.path().c_str(), 0711);
    makeOwnedFolder(home, kNobody, 0700);
  }
  HostRunResult run(const std::string& script, std::vector<std::string> environment = {}) {
    HostRun settings;
    settings.script = script;
    settings.user = HostRun::User{kNobody, kNoGroup};
    environment.push_back("HOME=" + home.string());
    settings.environment = environment;
    HostRunResult result = runHost(settings);
    EXPECT_FALSE(result.timedOut);
    return result;
  }

  // A fresh HOME, and what the case lays out beside the other user's files.
  void prepare(const StateCase& c) {
    for (const auto& made : {home, top.path() / "theirs", top.path() / "theirs.json"})
      fs::remove_all(made);
    makeOwnedFolder(home, kNobody, 0700);
    c.prepare(top.path(), home);
  }

  TemporaryHome top;
  const fs::path home = top.path() / "home";
};

std::string withTop(const std::string& text, const fs::path& top) {
  std::string out = text;
  for (size_t at = out.find('~'); at != std::string::npos; at = out.find('~', at))
    out.replace(at, 1, top.string());
  return out;
}

TEST_F(OwnStateSession, ThePlugInsPreferencesAreKeptOnlyAlongTheUsersOwnPath) {
  const std::string secret = "the user's secret";
  const StateCase cases[] = {
      // Their folder holds a link to a file of the user's, which a save would overwrite.
      {"another user's link in place of the maker's folder, in a data folder anyone may write",
       [&](const fs::path& top, const fs::path& home) {
         makeOwnedFolder(home / ".local", kNobody, 0700);
         makeOwnedFolder(home / ".local/share", kNobody, 0777);
         makeOwnedFile(home / "secret.txt", secret, kNobody, 0600);
         makeOwnedFolder(top / "theirs", kOtherUser, 0755);
         makeOwnedFolder(top / "theirs/Typecask 23", kOtherUser, 0755);
         makeOwnedLink(home / "secret.txt", top / "theirs/Typecask 23/Preferences", kOtherUser);
         makeOwnedLink(top / "theirs", home / ".local/share/Tessery", kOtherUser);
       },
       "Typecask's settings are not read or kept in \"~/home/.local/share/Tessery/Typecask 23\", "
       "because \"~/home/.local/share/Tessery\" belongs to another user.",
       [&](const fs::path& top) {
         EXPECT_EQ(readFile(top / "home/secret.txt"), secret);
         EXPECT_TRUE(fs::is_symlink(top / "theirs/Typecask 23/Preferences"));
       }},
      // They would read the password.
      {"another user's file anyone may write in place of the preferences",
       [&](const fs::path&, const fs::path& home) {
         makeOwnedFolder(home / ".local/share/Tessery/Typecask 23", kNobody, 0777);
         makeOwnedFile(home / ".local/share/Tessery/Typecask 23/Preferences", "", kOtherUser, 0666);
       },
       "Typecask's settings are not read or kept in \"~/home/.local/share/Tessery/Typecask 23\", "
       "because \"~/home/.local/share/Tessery/Typecask 23/Preferences\" belongs to another user.",
       [&](const fs::path& top) {
         EXPECT_EQ(readFile(top / "home/.local/share/Tessery/Typecask 23/Preferences"), "");
       }},
      // Their settings would archive fonts the user never asked to.
      {"another user's link in place of the preferences, to settings of theirs",
       [&](const fs::path& top, const fs::path& home) {
         makeOwnedFolder(home / ".local/share/Tessery/Typecask 23", kNobody, 0777);
         makeOwnedFile(top / "theirs.json", "{\"Prefs\":{\"TypecaskOn\":true}}", kOtherUser, 0644);
         makeOwnedLink(top / "theirs.json", home / ".local/share/Tessery/Typecask 23/Preferences",
                       kOtherUser);
       },
       "Typecask's settings are not read or kept in \"~/home/.local/share/Tessery/Typecask 23\", "
       "because \"~/home/.local/share/Tessery/Typecask 23/Preferences\" belongs to another user.",
       [&](const fs::path& top) {
         EXPECT_EQ(readFile(top / "theirs.json"), "{\"Prefs\":{\"TypecaskOn\":true}}");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c);
    const auto result =
        run(std::string(kPanelStart) + "wait 30\nshow floating:Typecask\n" + kShowPanel + "quit\n");
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    const std::string said = withTop(c.said, top.path());
    EXPECT_EQ(countOf(result.output, said), 1u) << result.output;
    EXPECT_EQ(countOf(result.output, "settings are not read or kept"), 1u) << "said once";
    EXPECT_NE(result.output.find("label \"Auto OFF\""), std::string::npos)
        << "the defaults are taken\n"
        << result.output;
    c.check(top.path());
  }
}

// HOME in a sticky folder anyone may write, where the other user made the folders first.
TEST_F(OwnStateSession, AHomeInAStickyFolderWhereAnotherUserMadeTheFoldersFirst) {
  const fs::path sticky = top.path() / "tmp";
  makeOwnedFolder(sticky, 0, 01777);
  makeOwnedFolder(sticky / ".local", kOtherUser, 0777);
  makeOwnedFolder(sticky / ".local/share/Tessery/Typecask 23", kOtherUser, 0777);
  makeOwnedFolder(sticky / ".config/typecask-host", kOtherUser, 0777);
  makeOwnedFile(sticky / ".config/typecask-host/host-preferences", "", kOtherUser, 0666);

  HostRun settings;
  settings.script = std::string(kPanelStart) + "wait 30\nshow floating:Typecask\nquit\n";
  settings.user = HostRun::User{kNobody, kNoGroup};
  settings.environment = {"HOME=" + sticky.string()};
  const auto result = runHost(settings);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_NE(result.output.find("Typecask's settings are not read or kept in \"" + sticky.string() +
                               "/.local/share/Tessery/Typecask 23\", because \"" + sticky.string() +
                               "/.local\" belongs to another user."),
            std::string::npos)
      << result.output;
  EXPECT_EQ(messages(result),
            std::vector<std::string>{"warning: The host's preferences are not read or kept in \"" +
                                     sticky.string() + "/.config/typecask-host\", because \"" +
                                     sticky.string() + "/.config\" belongs to another user."});
  EXPECT_TRUE(fs::is_empty(sticky / ".local/share/Tessery/Typecask 23"));
  EXPECT_EQ(readFile(sticky / ".config/typecask-host/host-preferences"), "");
}

TEST_F(OwnStateSession, TheHostsPreferencesAreKeptOnlyAlongTheUsersOwnPath) {
  const std::string theirs = "[Qv]\nmakerWebSite = \"https://theirs.test\"\n";
  const StateCase cases[] = {
      {"another user's link in place of the host's folder, in a folder anyone may write",
       [&](const fs::path& top, const fs::path& home) {
         makeOwnedFolder(home / "config", kNobody, 0777);
         makeOwnedFolder(top / "theirs", kOtherUser, 0755);
         makeOwnedFile(top / "theirs/host-preferences", theirs, kOtherUser, 0666);
         makeOwnedLink(top / "theirs", home / "config/typecask-host", kOtherUser);
       },
       "warning: The host's preferences are not read or kept in "
       "\"~/home/config/typecask-host\", because \"~/home/config/typecask-host\" belongs to "
       "another user.",
       [&](const fs::path& top) { EXPECT_EQ(readFile(top / "theirs/host-preferences"), theirs); }},
      {"another user's file anyone may write in place of the host preferences",
       [&](const fs::path& top, const fs::path& home) {
         makeOwnedFolder(home / "config/typecask-host", kNobody, 0777);
         makeOwnedFile(home / "config/typecask-host/host-preferences", theirs, kOtherUser, 0666);
       },
       "warning: The host's preferences are not read or kept in "
       "\"~/home/config/typecask-host\", because "
       "\"~/home/config/typecask-host/host-preferences\" belongs to another user.",
       [&](const fs::path& top) {
         EXPECT_EQ(readFile(top / "home/config/typecask-host/host-preferences"), theirs);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c);
    // The About box would show their site where the host read it.
    const auto result =
        run("option today 2025-03-07\nstart\nmenu \"About Tessery Plugins\" \"Typecask...\"\n"
            "click \"About Typecask\" Support\nshow \"Typecask Help\"\n"
            "option host-pref Qv makerWebSite \"\\\"https://mine.test\\\"\"\n",
            {"XDG_CONFIG_HOME=" + (home / "config").string()});
    EXPECT_EQ(result.exitCode, 1) << "the host preferences are not written";
    EXPECT_NE(result.errorOutput.find("cannot write the host preferences file"), std::string::npos)
        << result.errorOutput;
    EXPECT_EQ(messages(result), std::vector<std::string>{withTop(c.said, top.path())});
    EXPECT_NE(result.output.find("https://tessery.example/support/"), std::string::npos)
        << "their maker's site was read\n"
        << result.output;
    c.check(top.path());
  }
}

TEST_F(OwnStateSession, TheHostsTemporaryFolderIsUsedOnlyAlongTheUsersOwnPath) {
  const StateCase cases[] = {
      {"another user's link in place of the host's folder, in a cache folder anyone may write",
       [&](const fs::path& top, const fs::path& home) {
         makeOwnedFolder(home / "cache", kNobody, 01777);
         makeOwnedFolder(top / "theirs/temporary/b41x_tmp", kOtherUser, 0777);
         makeOwnedFile(top / "theirs/temporary/b41x_tmp.zip", "theirs", kOtherUser, 0666);
         makeOwnedLink(top / "theirs", home / "cache/typecask-host", kOtherUser);
       },
       "warning: The host keeps no temporary files in \"~/home/cache/typecask-host/temporary\", "
       "because \"~/home/cache/typecask-host\" belongs to another user.",
       [&](const fs::path& top) {
         EXPECT_EQ(readFile(top / "theirs/temporary/b41x_tmp.zip"), "theirs");
         EXPECT_TRUE(fs::is_directory(top / "theirs/temporary/b41x_tmp"));
       }},
      // Once the host hands the path on, they could rename the user's folder and put theirs.
      {"a cache folder of the user's that anyone may write, not sticky",
       [&](const fs::path&, const fs::path& home) {
         makeOwnedFolder(home / "cache", kNobody, 0777);
       },
       "warning: The host keeps no temporary files in \"~/home/cache/typecask-host/temporary\", "
       "because others may change what is in \"~/home/cache\".",
       [&](const fs::path& top) { EXPECT_FALSE(fs::exists(top / "home/cache/typecask-host")); }},
      // As after a restart emptied the shared folder: whoever makes the missing folder first
      // would own what the path leads to.
      {"the user's own link in place of the cache folder, to a folder missing in a sticky folder",
       [&](const fs::path& top, const fs::path& home) {
         fs::remove_all(top / "shared");
         makeOwnedFolder(top / "shared", 0, 01777);
         makeOwnedLink(top / "shared/cache", home / "cache", kNobody);
       },
       "warning: The host keeps no temporary files in \"~/home/cache/typecask-host/temporary\", "
       "because \"~/shared/cache\" could not be checked: No such file or directory.",
       [&](const fs::path& top) { EXPECT_TRUE(fs::is_empty(top / "shared")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c);
    const fs::path document = home / "Poster.aidoc";
    writeDocument(document, {{{"DejaVuSans", "x"}}});
    makeOwnedFolder(document, kNobody, 0600);
    const auto result =
        run(std::string(kPanelStart) + openCommand(document) + kUpdate + kUpdate + "quit\n",
            {"XDG_CACHE_HOME=" + (home / "cache").string()});
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(messages(result), (std::vector<std::string>{withTop(c.said, top.path()),
                                                          kWorkspaceFailed, kWorkspaceFailed}));
    c.check(top.path());
  }
}

// Root's group is root's alone, so the mode of a cache folder of root's that an entry of its ACL
// lets another user write (its group bits show the ACL's mask) reads as one only root's group may
// write. Once the host hands the path on, the other user could rename the folders in it for
// theirs and have an update write its copies through them.
TEST_F(OwnStateSession, ACacheFolderThatItsAclLetsAnotherUserWriteIsNotUsed) {
  makeOwnedFolder(home, 0, 0700);
  const fs::path cache = home / "cache";
  makeOwnedFolder(cache, 0, 0700);
  if (!setAcl("-m u:65533:rwx", cache))
    GTEST_SKIP() << "the file system here keeps no ACLs (or setfacl is missing)";
  const fs::path document = home / "Poster.aidoc";
  writeDocument(document, {{{"DejaVuSans", "x"}}});
  makeOwnedFolder(document, 0, 0600);
  HostRun settings;
  settings.script = std::string(kPanelStart) + openCommand(document) + kUpdate + kUpdate + "quit\n";
  settings.environment = {"HOME=" + home.string(), "XDG_CACHE_HOME=" + cache.string()};
  const auto result = runHost(settings);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(messages(result),
            (std::vector<std::string>{"warning: The host keeps no temporary files in \"" +
                                          cache.string() +
                                          "/typecask-host/temporary\", because "
                                          "others may change what is in \"" +
                                          cache.string() + "\".",
                                      kWorkspaceFailed, kWorkspaceFailed}));
  EXPECT_TRUE(fs::is_empty(cache)) << "written below the cache folder";
}

// A umask that takes the owner's own bits: the preferences files are still 0600 and the folders
// made for them and for the temporary files 0700, so the next session saves them again, and an
// update's workspace takes its copies.
TEST_F(OwnStateSession, WhatTheSessionMakesForItselfIsTheUsersAloneWhateverTheUmask) {
  for (const mode_t umask : {mode_t(0277), mode_t(0477)}) {
    SCOPED_TRACE(umask);
    fs::remove_all(home);
    makeOwnedFolder(home, kNobody, 0700);
    const fs::path document = home / "Poster.aidoc";
    writeDocument(document, {{{"DejaVuSans", "x"}}});
    makeOwnedFolder(document, kNobody, 0600);
    const std::string update = std::string(kUpdate) + "save\n";
    const mode_t testsUmask = ::umask(umask);
    std::vector<HostRunResult> results;
    for (const char* site : {"https://first.test", "https://second.test"})
      results.push_back(run(std::string(kPanelStart) + "option host-pref Qv makerWebSite \"\\\"" +
                            site + "\\\"\"\n" + openCommand(document) + update + "quit\n"));
    ::umask(testsUmask);
    for (const auto& result : results) {
      EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
      EXPECT_EQ(messages(result), std::vector<std::string>{}) << result.output;
    }
    EXPECT_EQ(preferencesUnder(home)["SaveCount"], 8) << "saved by both sessions";
    EXPECT_EQ(readFile(home / ".config/typecask-host/host-preferences"),
              "[Qv]\nmakerWebSite = \"https://second.test\"\n");
    for (const char* file :
         {".local/share/Tessery/Typecask 23/Preferences", ".config/typecask-host/host-preferences"})
      EXPECT_EQ(permissionsOf(home / file), FileMode(0600)) << file;
    for (const char* folder :
         {".local", ".local/share", ".local/share/Tessery", ".local/share/Tessery/Typecask 23",
          ".config", ".config/typecask-host"})
      EXPECT_EQ(permissionsOf(home / folder), FileMode(0700)) << folder;
    // The font copies and the ZIP keep what their owner needs to read them back, though 0477
    // takes it.
    EXPECT_EQ(describeRecordInFile(document).size(), 5u) << "archived";
    for (const char* folder : {".cache", ".cache/typecask-host", ".cache/typecask-host/temporary"})
      EXPECT_EQ(permissionsOf(home / folder), FileMode(0700)) << folder;
    EXPECT_FALSE(fs::exists(home / ".cache/typecask-host/temporary/b41x_tmp"));
    EXPECT_FALSE(fs::exists(home / ".cache/typecask-host/temporary/b41x_tmp.zip"));
  }
}

}  // namespace
