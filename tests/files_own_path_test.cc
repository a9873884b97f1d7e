// The user's own path, along which the product and the host read and write what they keep for
// themselves (their preferences, the host's temporary folder): the base folder, every folder
// below it, every link followed and the file must be the user's own, the folders above the base
// the user's or root's; a folder handed on by its path must not let others rename what is on the
// way; and what the walk makes is the user's alone whatever the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "files/own_path.h"
#include "files/private_folder.h"
#include "support/acl.h"
#include "support/file_modes.h"
#include "support/other_user.h"
#include "support/replaced_file_modes.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Outcome = files::OwnCheck::Outcome;

constexpr uid_t kOtherUser = 65533;

// The check as a line: "own", or what failed, with the HOME's path shown as "~".
std::string described(const files::OwnCheck& check, const fs::path& home) {
  std::string part = check.part;
  if (part.starts_with(home.string())) part = "~" + part.substr(home.string().size());
  switch (check.outcome) {
    case Outcome::Own:
      return "own";
    case Outcome::NotOwn:
      return "not own: " + part;
    case Outcome::Shared:
      return "shared: " + part;
    case Outcome::Failed:
      return std::string("failed: ") + std::strerror(check.error);
  }
  return "?";
}

class FilesOwnPath : public ::testing::Test {
 protected:
  FilesOwnPath() {
    // Root's, and the user nobody may pass through it.
    ::chmod(home.path().c_str(), 0711);
  }
  fs::path at(const std::string& relative) const { return home.path() / relative; }

  TemporaryHome home;
};

struct WalkCase {
  const char* what;
  std::function<void(const fs::path& home)> prepare;
  std::string read;     // readOwnFile's check (and "own: TEXT" with what it read)
  std::string replace;  // replaceOwnFile's
  std::string base = "data";
  std::string file = "data/Tessery/Typecask 23/Preferences";
};

// The user is nobody; root and the user 65533 are other users.
TEST_F(FilesOwnPath, ThePreferencesAreReadAndWrittenOnlyAlongTheUsersOwnPath) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
  const auto userFolders = [](const fs::path& h, mode_t mode) {
    makeOwnedFolder(h / "data", kNobody, mode);
    makeOwnedFolder(h / "data/Tessery", kNobody, mode);
    makeOwnedFolder(h / "data/Tessery/Typecask 23", kNobody, mode);
  };
  const auto userFile = [](const fs::path& file) {
    makeOwnedFile(file, "the user's", kNobody, 0600);
  };
  const WalkCase cases[] = {
      {"all the user's own",
       [&](const fs::path& h) {
         userFolders(h, 0700);
         userFile(h / "data/Tessery/Typecask 23/Preferences");
       },
       "own: the user's", "own"},
      {"the data folder is another user's, and anyone may write it",
       [&](const fs::path& h) {
         userFolders(h, 0700);
         makeOwnedFolder(h / "data", kOtherUser, 0777);
       },
       "not own: ~/data", "not own: ~/data"},
      {"the data folder is root's",
       [&](const fs::path& h) {
         userFolders(h, 0700);
         makeOwnedFolder(h / "data", 0, 0777);
       },
       "not own: ~/data", "not own: ~/data"},
      // Their folder holds a link to a file of the user's, which a save would overwrite.
      {"another user's link in place of the maker's folder, in a data folder anyone may write",
       [&](const fs::path& h) {
         makeOwnedFolder(h / "data", kNobody, 0777);
         makeOwnedFolder(h / "theirs", kOtherUser, 0755);
         makeOwnedFolder(h / "theirs/Typecask 23", kOtherUser, 0755);
         userFile(h / "secret.txt");
         makeOwnedLink(h / "secret.txt", h / "theirs/Typecask 23/Preferences", kOtherUser);
         makeOwnedLink(h / "theirs", h / "data/Tessery", kOtherUser);
       },
       "not own: ~/data/Tessery", "not own: ~/data/Tessery"},
      {"root's link in place of the maker's folder",
       [&](const fs::path& h) {
         userFolders(h, 0700);
         fs::rename(h / "data/Tessery", h / "real");
         makeOwnedLink(h / "real", h / "data/Tessery", 0);
       },
       "not own: ~/data/Tessery", "not own: ~/data/Tessery"},
      {"another user's folder in place of the maker's folder",
       [&](const fs::path& h) {
         userFolders(h, 0700);
         makeOwnedFolder(h / "data/Tessery", kOtherUser, 0777);
       },
       "not own: ~/data/Tessery", "not own: ~/data/Tessery"},
      {"another user's file anyone may read and write, in a folder anyone may write",
       [&](const fs::path& h) {
         userFolders(h, 0777);
         makeOwnedFile(h / "data/Tessery/Typecask 23/Preferences", "theirs", kOtherUser, 0666);
       },
       "not own: ~/data/Tessery/Typecask 23/Preferences",
       "not own: ~/data/Tessery/Typecask 23/Preferences"},
      {"another user's link in place of the file, to a file of theirs",
       [&](const fs::path& h) {
         userFolders(h, 0777);
         makeOwnedFile(h / "theirs.json", "{\"Prefs\":{\"TypecaskOn\":true}}", kOtherUser, 0644);
         makeOwnedLink(h / "theirs.json", h / "data/Tessery/Typecask 23/Preferences", kOtherUser);
       },
       "not own: ~/data/Tessery/Typecask 23/Preferences",
       "not own: ~/data/Tessery/Typecask 23/Preferences"},
      {"the user's own link to a file of the user's, past root's folders",
       [&](const fs::path& h) {
         userFolders(h, 0700);
         makeOwnedFolder(h / "dotfiles", kNobody, 0700);
         userFile(h / "dotfiles/typecask");
         makeOwnedLink("../../../dotfiles/typecask", h / "data/Tessery/Typecask 23/Preferences",
                       kNobody);
       },
       "own: the user's", "own"},
      {"the user's own link to a file of the user's in another user's folder",
       [&](const fs::path& h) {
         userFolders(h, 0700);
         makeOwnedFolder(h / "theirs", kOtherUser, 0777);
         userFile(h / "theirs/typecask");
         makeOwnedLink(h / "theirs/typecask", h / "data/Tessery/Typecask 23/Preferences", kNobody);
       },
       "not own: ~/theirs", "not own: ~/theirs"},
      {"a folder above the data folder is another user's",
       [&](const fs::path& h) {
         makeOwnedFolder(h / "above", kOtherUser, 0755);
         makeOwnedFolder(h / "above/data", kNobody, 0700);
         makeOwnedFolder(h / "above/data/Tessery", kNobody, 0700);
       },
       "not own: ~/above", "not own: ~/above", "above/data", "above/data/Tessery/Preferences"},
      // HOME in a sticky folder anyone may write, where the other user made the folders first.
      {"the data folder's parent made by another user in a sticky HOME",
       [&](const fs::path& h) {
         makeOwnedFolder(h / "tmp", 0, 01777);
         makeOwnedFolder(h / "tmp/.local", kOtherUser, 0777);
         makeOwnedFolder(h / "tmp/.local/share", kOtherUser, 0777);
       },
       "not own: ~/tmp/.local", "not own: ~/tmp/.local", "tmp/.local/share",
       "tmp/.local/share/Tessery/Typecask 23/Preferences"},
      {"links that loop",
       [&](const fs::path& h) {
         userFolders(h, 0700);
         makeOwnedLink("loop", h / "data/Tessery/Typecask 23/Preferences", kNobody);
         makeOwnedLink("Preferences", h / "data/Tessery/Typecask 23/loop", kNobody);
       },
       "failed: Too many levels of symbolic links", "failed: Too many levels of symbolic links"},
      {"a missing folder", [&](const fs::path& h) { makeOwnedFolder(h / "data", kNobody, 0700); },
       "failed: No such file or directory", "own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path h = home.path() / "case";
    fs::remove_all(h);
    makeOwnedFolder(h, 0, 0711);
    c.prepare(h);
    const std::string base = (h / c.base).string(), file = (h / c.file).string();
    const auto read = asUser(kNobody, kNoGroup, {}, [&] {
      std::string text;
      const files::OwnCheck check = files::readOwnFile(base, file, text);
      return described(check, h) + (check.own() ? ": " + text : "");
    });
    EXPECT_EQ(read, c.read);
    const auto secret = fs::exists(h / "secret.txt") ? readFile(h / "secret.txt") : "";
    const auto replaced = asUser(kNobody, kNoGroup, {}, [&] {
      return described(files::replaceOwnFile(base, file, "new", true), h);
    });
    EXPECT_EQ(replaced, c.replace);
    std::error_code error;
    if (c.replace == "own") {
      EXPECT_EQ(readFile(file), "new");
    } else if (fs::exists(file, error)) {
      EXPECT_NE(readFile(file), "new") << "written where it was refused";
    }
    if (!secret.empty()) {
      EXPECT_EQ(readFile(h / "secret.txt"), secret);
    }
    // What is refused is neither read nor written, and nothing is made there.
    const auto check = asUser(kNobody, kNoGroup, {},
                              [&] { return described(files::checkOwnPath(base, file), h); });
    EXPECT_EQ(check, c.replace == "own" ? "own" : c.replace);
  }
}

// The host's temporary folder is handed on by its path: past the check the product reaches it
// by name, so a folder on the way that others may write must be sticky, or they could rename
// the user's folders in it for their own.
TEST_F(FilesOwnPath, AFolderHandedOnByItsPathMustStayAsChecked) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
  const struct {
    const char* what;
    mode_t cacheMode;  // the base's, the user's own
    bool linkToRoots;  // the temporary folder a link of the user's to root's sticky folder
    std::string opened;
    uid_t user = kNobody;  // whose group "nogroup" has others in it; root's group is root's alone
  } cases[] = {
      {"the user's alone", 0700, false, "own"},
      {"a folder on the way anyone may write", 0777, false, "shared: ~/cache"},
      {"a folder on the way its group may write", 0770, false, "shared: ~/cache"},
      {"a folder on the way anyone may write, sticky", 01777, false, "own"},
      {"the user's link to root's sticky folder", 0700, true, "not own: ~/shared"},
      // As a system that gives each user a group of their own makes folders under umask 002.
      {"a folder on the way its group may write, the user's own private group", 0770, false, "own",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path h = home.path() / "case";
    fs::remove_all(h);
    makeOwnedFolder(h, 0, 0711);
    makeOwnedFolder(h / "cache", c.user, c.cacheMode);
    if (c.linkToRoots) {
      makeOwnedFolder(h / "cache/typecask-host", kNobody, 0700);
      makeOwnedFolder(h / "shared", 0, 01777);
      makeOwnedLink(h / "shared", h / "cache/typecask-host/temporary", kNobody);
    }
    const auto open = [&] {
      return described(
          files::openOwnFolder((h / "cache").string(),
                               (h / "cache/typecask-host/temporary").string(), true, true),
          h);
    };
    const auto opened = c.user == 0 ? open() : asUser(kNobody, kNoGroup, {}, open);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(fs::is_directory(h / "cache/typecask-host/temporary"),
              c.opened == "own" || c.linkToRoots);
  }
}

// With an access ACL the mode's group bits show the ACL's mask, so a folder of the user's private
// group that another user or group is named in, with write, looks like one only the user's group
// may write. The user is root, whose group is root's alone; 65533 is another user and group.
TEST_F(FilesOwnPath, AFolderHandedOnByItsPathThatItsAclLetsOthersWriteIsShared) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give folders to users";
  makeOwnedFolder(at("probe"), 0, 0700);
  if (!setAcl("-m u:65533:rwx", at("probe")))
    GTEST_SKIP() << "the file system here keeps no ACLs (or setfacl is missing)";
  const struct {
    const char* what;
    const char* folder;  // below the case's folder, the one given the ACL
    mode_t mode;         // its mode before the ACL
    std::string acl;     // setfacl's arguments
    std::string opened;
  } cases[] = {
      {"another user named with write", "cache", 0700, "-m u:65533:rwx", "shared: ~/cache"},
      {"another group named with write", "cache", 0700, "-m g:65533:rwx", "shared: ~/cache"},
      {"another user named with write, on the host's folder below the cache folder",
       "cache/typecask-host", 0700, "-m u:65533:-w-", "shared: ~/cache/typecask-host"},
      {"another user named with write that the mask takes away", "cache", 0700,
       "-m u:65533:rwx,m::r-x", "own"},
      {"another user named, without write, in a folder of the private group", "cache", 0770,
       "-m u:65533:r-x", "own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path h = home.path() / "case";
    fs::remove_all(h);
    makeOwnedFolder(h, 0, 0711);
    makeOwnedFolder(h / "cache", 0, 0700);
    makeOwnedFolder(h / c.folder, 0, c.mode);
    ASSERT_TRUE(setAcl(c.acl, h / c.folder)) << c.acl;
    const files::OwnCheck check = files::openOwnFolder(
        (h / "cache").string(), (h / "cache/typecask-host/temporary").string(), true, true);
    EXPECT_EQ(described(check, h), c.opened);
    EXPECT_EQ(fs::is_directory(h / "cache/typecask-host/temporary"), c.opened == "own");
  }
}

// A group is the user's private group only where no other user has it, as a listed member or as
// primary group; then it, and the user, named in the ACL let no one else write. The user is
// "tcuser" (4242, group 4242), in accounts of the test's own seen in place of the system's; an
// ACL that cannot be read (no /proc to read it by, as in some containers) lets others write.
TEST_F(FilesOwnPath, AFolderOfTheUsersPrivateGroupIsTheUsersAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
  constexpr uid_t kUser = 4242;
  const std::string user = "tcuser:x:4242:4242::/nonexistent:/usr/sbin/nologin\n",
                    otherWithUsersGroup = "tcother:x:4243:4242::/nonexistent:/usr/sbin/nologin\n",
                    usersGroup = "tcuser:x:4242:\n", withOtherListed = "tcuser:x:4242:tcother\n";
  makeOwnedFolder(at("probe"), 0, 0700);
  const bool acls = setAcl("-m u:65533:rwx", at("probe"));
  const struct {
    const char* what;
    mode_t mode;
    std::string acl;  // setfacl's arguments; none when empty
    std::string passwd, group;
    std::string opened;
    bool hideProc = false;
  } cases[] = {
      {"the user's private group may write", 0770, "", user, usersGroup, "own"},
      {"another user has the user's group as primary group", 0770, "", user + otherWithUsersGroup,
       usersGroup, "shared: ~/cache"},
      {"another user is listed in the user's group", 0770, "", user, withOtherListed,
       "shared: ~/cache"},
      {"the user named in the ACL with write", 0700, "-m u:4242:rwx", user, usersGroup, "own"},
      {"the user's private group named in the ACL with write", 0700, "-m g:4242:rwx", user,
       usersGroup, "own"},
      {"the user's group named in the ACL with write, another user's primary group", 0700,
       "-m g:4242:rwx", user + otherWithUsersGroup, usersGroup, "shared: ~/cache"},
      {"another user named in the ACL with write, which cannot be read", 0700, "-m u:65533:rwx",
       user, usersGroup, "shared: ~/cache", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.acl.empty() && !acls) {
      GTEST_SKIP() << "the file system here keeps no ACLs (or setfacl is missing)";
    }
    const fs::path h = home.path() / "case";
    fs::remove_all(h);
    makeOwnedFolder(h, 0, 0711);
    writeFile(h / "passwd", "root:x:0:0:root:/root:/bin/bash\n" + c.passwd);
    writeFile(h / "group", "root:x:0:\n" + c.group);
    makeOwnedFolder(h / "cache", kUser, c.mode);
    if (!c.acl.empty()) {
      ASSERT_TRUE(setAcl(c.acl, h / "cache")) << c.acl;
    }
    std::string refusal;
    const auto opened = asUserWithMounts(
        [&] {
          return bindOver(h / "passwd", "/etc/passwd") && bindOver(h / "group", "/etc/group") &&
                 (!c.hideProc || hideFolder("/proc"));
        },
        kUser, kUser, {},
        [&] {
          return described(
              files::openOwnFolder((h / "cache").string(),
                                   (h / "cache/typecask-host/temporary").string(), true, true),
              h);
        },
        refusal);
    if (!refusal.empty()) GTEST_SKIP() << refusal;
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(fs::exists(h / "cache/typecask-host"), c.opened == "own");
  }
}

// Made 0700 explicitly: the umask may take the owner's own bits, even the right to read a new
// folder (0477), which then could not be opened to set its mode. The user is nobody, as root
// reads any folder.
TEST_F(FilesOwnPath, WhatTheWalkMakesIsTheUsersAloneWhateverTheUmask) {
  const bool root = ::geteuid() == 0;
  const fs::path h = home.path() / "case";
  if (root)
    makeOwnedFolder(h, kNobody, 0700);
  else
    fs::create_directories(h);
  for (const mode_t umask : {mode_t(0277), mode_t(0477)}) {
    SCOPED_TRACE(umask);
    fs::remove_all(h / "data");
    fs::remove_all(h / "made");
    const auto made = [&] {
      const mode_t previous = ::umask(umask);
      const std::string base = (h / "data").string();
      const bool replaced =
          files::replaceOwnFile(base, base + "/Tessery/Typecask 23/Preferences", "first", true)
              .own() &&
          files::replaceOwnFile(base, base + "/Tessery/Typecask 23/Preferences", "again", false)
              .own();
      const bool folder = files::makePrivateFolder((h / "made").string() + "/");
      ::umask(previous);
      return replaced && folder;
    };
    EXPECT_TRUE(root ? asNobody(made) : made());
    for (const char* folder : {"data", "data/Tessery", "data/Tessery/Typecask 23", "made"})
      EXPECT_EQ(permissionsOf(h / folder), FileMode(0700)) << folder;
    EXPECT_EQ(permissionsOf(h / "data/Tessery/Typecask 23/Preferences"), FileMode(0600));
    EXPECT_EQ(readFile(h / "data/Tessery/Typecask 23/Preferences"), "again");
  }
}

}  // namespace
