// The shared library's replacing write, which every writer of the host and the kit goes through
// (a document's save, the host preferences, the kit's writeFile and copyFile, the preference
// store's save): a replace is a rename wherever a new file keeps what the old one has, also on a
// file system without ACLs; a file whose owner a new file could not keep is written in place; the
// ACL's mask of a replaced file follows its mode; root's links are followed in shared folders;
// a writer of the user's own files leaves another user's alone; and a new file of secrets is 0600
// whatever the umask.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/replacing_file.h"
#include "support/acl.h"
#include "support/file_modes.h"
#include "support/mounts.h"
#include "support/other_user.h"
#include "support/replaced_file_modes.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Access = files::ReplacingFile::NewFileAccess;

constexpr uid_t kOtherUser = 65533;
constexpr gid_t kGroup = 5000;

bool replace(const fs::path& file, const std::string& contents, Access access = Access::Everyone) {
  std::string reason;
  return files::replaceFile(file.string(), contents, access, reason);
}

struct stat statusOf(const fs::path& file) {
  struct stat info {};
  ::stat(file.c_str(), &info);
  return info;
}

// Whether the user nobody may open the file for reading.
bool nobodyReads(const fs::path& file) {
  return asNobody([&] {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  });
}

class FilesReplacing : public ::testing::Test {
 protected:
  FilesReplacing() : previousUmask_(::umask(022)) {
    folder = home_.path() / "files";
    fs::create_directories(folder);
    // The user nobody reaches the folder.
    ::chmod(home_.path().c_str(), 0711);
  }
  ~FilesReplacing() override { ::umask(previousUmask_); }

  TemporaryHome home_;
  mode_t previousUmask_;
  fs::path folder;
};

// A ramfs keeps no extended attributes, so reading the ACL gives ENOTSUP: a new file loses
// nothing there, and a crash must never leave the file half written.
TEST_F(FilesReplacing, OnAFileSystemWithoutAclsAReplaceIsARename) {
  const fs::path ramfs = folder / "ramfs";
  TemporaryMount mount(ramfs, "ramfs", "mode=0755");
  if (!mount.mounted()) GTEST_SKIP() << mount.refusal();
  for (const Access access : {Access::Everyone, Access::OwnerOnly}) {
    SCOPED_TRACE(access == Access::Everyone ? "a document or a ZIP" : "preferences");
    const fs::path file = ramfs / "Poster.aidoc";
    writeFile(file, "old");
    ::chmod(file.c_str(), 0640);
    const ino_t before = statusOf(file).st_ino;
    EXPECT_TRUE(replace(file, "new", access));
    EXPECT_EQ(readFile(file), "new");
    EXPECT_NE(statusOf(file).st_ino, before) << "written in place";
    EXPECT_EQ(permissionsOf(file), FileMode(0640));
  }
}

// Nobody rewrites a file of its own whose group it is not in, which an ACL entry lets the user
// daemon read: the group gets no more than others, and so does the ACL's mask, which the mode
// sets once the ACL is given.
TEST_F(FilesReplacing, WhereTheGroupCannotBeKeptTheAclsMaskGivesItNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user";
  ASSERT_EQ(::chown(folder.c_str(), kNobody, kNoGroup), 0);
  const fs::path file = folder / "Poster.aidoc";
  writeFile(file, "old");
  ASSERT_EQ(::chown(file.c_str(), kNobody, kGroup), 0);
  ::chmod(file.c_str(), 0640);
  if (!setAcl("-m u:daemon:r--", file))
    GTEST_SKIP() << "the temporary folder's file system keeps no ACL, or setfacl is missing";

  EXPECT_TRUE(asNobody([&] { return replace(file, "new"); }));
  EXPECT_EQ(readFile(file), "new");
  const struct stat after = statusOf(file);
  EXPECT_EQ(after.st_gid, kNoGroup);
  EXPECT_EQ(FileMode(after.st_mode), FileMode(0600));
  EXPECT_EQ(aclOf(file),
            "user::rw-\nuser:daemon:r--\t#effective:---\ngroup::r--\t#effective:---\n"
            "mask::---\nother::---\n\n");
}

// A folder's default ACL gives a new file entries of its own; a replaced file that had no ACL
// gets none, so no one gains access by a save.
TEST_F(FilesReplacing, AFileWithoutAnAclGetsNoneFromItsFoldersDefault) {
  if (!setAcl("-d -m u:nobody:r--", folder))
    GTEST_SKIP() << "the temporary folder's file system keeps no ACL, or setfacl is missing";
  for (const Access access : {Access::Everyone, Access::OwnerOnly}) {
    SCOPED_TRACE(access == Access::Everyone ? "a document or a ZIP" : "preferences");
    const fs::path file = folder / "Poster.aidoc";
    fs::remove(file);
    {
      // Made without the folder's default ACL, as a file copied in would be.
      const mode_t umask = ::umask(0);
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0640);
      ::umask(umask);
      ASSERT_GE(fd, 0);
      ::close(fd);
      ASSERT_TRUE(setAcl("-b", file));
    }
    const std::string before = aclOf(file);
    ASSERT_EQ(before.find("nobody"), std::string::npos);
    EXPECT_TRUE(replace(file, "new", access));
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(aclOf(file), before);
    EXPECT_EQ(permissionsOf(file), FileMode(0640));
    if (::geteuid() == 0) {
      EXPECT_FALSE(nobodyReads(file));
    }
  }
}

// Another user's (or root's) file that the user nobody may write, in a folder others may write:
// a new file could not keep its owner, so it is written in place, keeping owner, group, mode,
// ACL and inode; in a sticky folder a rename would be refused outright.
TEST_F(FilesReplacing, AFileAnotherUserSharesIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
  const struct {
    const char* what;
    uid_t owner;
    mode_t mode;
    const char* acl;  // setfacl's arguments; none when empty
    std::vector<gid_t> writersGroups;
    mode_t folderMode;
  } cases[] = {
      {"root's file anyone may write, in a sticky folder", 0, 0666, "", {}, 01777},
      {"another user's file anyone may write, in a sticky folder", kOtherUser, 0666, "", {}, 01777},
      {"another user's file its group may write, in a folder anyone may write",
       kOtherUser,
       0660,
       "",
       {kGroup},
       0777},
      {"another user's file an ACL entry lets nobody write, in a sticky folder",
       kOtherUser,
       0600,
       "-m u:nobody:rw-",
       {},
       01777},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path shared = folder / "shared", file = shared / "Poster.aidoc";
    fs::remove_all(shared);
    fs::create_directories(shared);
    ::chmod(shared.c_str(), c.folderMode);
    writeFile(file, "the old text, longer than the new");
    ASSERT_EQ(::chown(file.c_str(), c.owner, kGroup), 0);
    ::chmod(file.c_str(), c.mode);
    if (*c.acl && !setAcl(c.acl, file))
      GTEST_SKIP() << "the temporary folder's file system keeps no ACL, or setfacl is missing";
    const std::string acl = aclOf(file);
    const struct stat before = statusOf(file);

    EXPECT_TRUE(asNobody([&] { return replace(file, "new"); }, c.writersGroups));
    EXPECT_EQ(readFile(file), "new");
    const struct stat after = statusOf(file);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, kGroup);
    EXPECT_EQ(FileMode(after.st_mode), FileMode(before.st_mode));
    EXPECT_EQ(aclOf(file), acl);
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1)
        << "nothing is left beside it";
  }
}

// A writer that takes only the user's own file (the preference stores, given the place their
// own-path walk found) leaves another user's file alone even where its mode lets anyone write
// it: the owner is checked on the descriptor the writer opened, whatever the folder allows.
TEST_F(FilesReplacing, OnlyTheUsersOwnLeavesAnotherUsersFileAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
  const struct {
    const char* what;
    mode_t folderMode;
  } cases[] = {
      {"in a sticky folder anyone may write", 01777},
      {"in a folder anyone may write", 0777},
      {"in a folder only its owner may write", 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path shared = folder / "shared", file = shared / "Preferences";
    fs::remove_all(shared);
    fs::create_directories(shared);
    ASSERT_EQ(::chown(shared.c_str(), kOtherUser, kGroup), 0);
    ::chmod(shared.c_str(), c.folderMode);
    writeFile(file, "their settings");
    ASSERT_EQ(::chown(file.c_str(), kOtherUser, kGroup), 0);
    ::chmod(file.c_str(), 0666);
    const struct stat before = statusOf(file);

    EXPECT_TRUE(asNobody([&] {
      files::Place place{
          files::Descriptor(::open(shared.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
          "Preferences"};
      if (!place.folder.valid()) return false;
      files::ReplacingFile out(std::move(place), Access::OwnerOnly, true);
      const bool wrote = out.write("mine", 4);
      const bool committed = out.commit();
      return !wrote && !committed;
    })) << "write and commit fail";
    EXPECT_EQ(readFile(file), "their settings");
    const struct stat after = statusOf(file);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, kOtherUser);
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1)
        << "nothing is left beside it";
  }
}

// Root could replace any file anyway, so its link in a folder others may write is followed as
// the user's own is, whoever owns the folder.
TEST_F(FilesReplacing, RootsLinkInAFolderOthersMayWriteIsFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
  const fs::path own = folder / "own", thesis = own / "thesis.txt";
  fs::create_directories(own);
  ASSERT_EQ(::chown(own.c_str(), kNobody, kNoGroup), 0);
  for (const mode_t folderMode : {mode_t(01777), mode_t(0777), mode_t(0775)}) {
    SCOPED_TRACE(folderMode);
    const fs::path shared = folder / "shared";
    fs::remove_all(shared);
    fs::create_directories(shared);
    ASSERT_EQ(::chown(shared.c_str(), kOtherUser, kGroup), 0);
    ::chmod(shared.c_str(), folderMode);
    writeFile(thesis, "thesis");
    ASSERT_EQ(::chown(thesis.c_str(), kNobody, kNoGroup), 0);
    fs::create_symlink(thesis, shared / "Poster_fonts.zip");

    EXPECT_TRUE(asNobody([&] { return replace(shared / "Poster_fonts.zip", "zip"); }));
    EXPECT_EQ(readFile(thesis), "zip");
    EXPECT_TRUE(fs::is_symlink(shared / "Poster_fonts.zip"));
  }
}

// A file of secrets stays its owner's alone, and its writer can write it again, whatever the
// umask took; other new files get what the umask leaves of 0666.
TEST_F(FilesReplacing, ANewFilesModeUnderAUmaskThatTakesTheOwnersBits) {
  const struct {
    mode_t umask;
    Access access;
    mode_t mode;
  } cases[] = {
      {0277, Access::OwnerOnly, 0600},
      {0477, Access::OwnerOnly, 0600},
      {0277, Access::Everyone, 0400},
      {0, Access::Everyone, 0666},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.umask) + (c.access == Access::OwnerOnly ? " owner only" : ""));
    const fs::path file = folder / "Preferences";
    fs::remove(file);
    const mode_t previous = ::umask(c.umask);
    EXPECT_TRUE(replace(file, "first", c.access));
    ::umask(previous);
    EXPECT_EQ(permissionsOf(file), FileMode(c.mode));
    if (c.access == Access::OwnerOnly) {
      EXPECT_TRUE(replace(file, "second", c.access)) << "written again";
      EXPECT_EQ(readFile(file), "second");
    }
  }
}

}  // namespace
