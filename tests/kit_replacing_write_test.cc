// The kit's replace-by-rename writes (writeFile, copyFile and the preference store's save): the
// file they replace keeps its mode, owner and access ACL (the preferences, which hold the
// password, are the writer's alone after every save), links are written through unless another
// user's in a folder others may write, a file that may not be written (or has no write bit) stays
// as it is, a full folder is written in place where the new bytes fit, and long names fit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "hdi/core/file_ops.h"
#include "hdi/core/preferences.h"
#include "support/acl.h"
#include "support/file_modes.h"
#include "support/other_user.h"
#include "support/replaced_file_modes.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::aclOf;
using testing_support::asNobody;
using testing_support::FileMode;
using testing_support::kNobody;
using testing_support::kNoGroup;
using testing_support::permissionsOf;
using testing_support::readFile;
using testing_support::replacedFileModes;
using testing_support::setAcl;
using testing_support::TemporaryHome;
using testing_support::writeFile;

// getfacl's lines for a file that only its owner may use, with no ACL.
const std::string kOwnersAlone = "user::rw-\ngroup::---\nother::---\n\n";

// Wraps the kit's writeFile, which takes a path, a pointer and a length; the unqualified writeFile
// used for setup is the support helper.
bool write(const fs::path& file, const std::string& text) {
  return hdi::core::writeFile(file.string(), text.data(), text.size());
}

// Sorted so comparisons with expected lists do not hang on directory order; these checks catch
// temporary files a write might leave behind.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class KitReplacingWrite : public ::testing::Test {
 protected:
  // umask 022 makes a new file's mode predictable, 0666 less 022 giving 0644; the old mask is
  // restored in the destructor since umask is process-wide.
  KitReplacingWrite() : previousUmask_(::umask(022)) {
    folder = home_.path() / "files";
    fs::create_directories(folder);
  }
  ~KitReplacingWrite() override { ::umask(previousUmask_); }

  // The temporary home is built before the constructor body runs, so folder can be made inside it.
  TemporaryHome home_;
  mode_t previousUmask_;
  fs::path folder;
};

TEST_F(KitReplacingWrite, AReplacedFileKeepsItsModeAndOwner) {
  // Only root may hand a file to nobody, so owner and group are checked only then; the modes are
  // checked for any user.
  const bool root = ::geteuid() == 0;
  // 0604 lets others read but not the group, and 0755 carries execute bits, so a replacement that
  // fell back to a default mode would show.
  for (const mode_t mode : {0600, 0640, 0604, 0755}) {
    SCOPED_TRACE(std::to_string(mode));
    const fs::path written = folder / "written.zip", copied = folder / "copied.ttf";
    writeFile(written, "old");
    writeFile(copied, "old");
    writeFile(folder / "source.ttf", "copied bytes");
    for (const auto& file : {written, copied}) {
      ::chmod(file.c_str(), mode);
      if (root) {
        ASSERT_EQ(::chown(file.c_str(), kNobody, kNoGroup), 0);
      }
    }
    // Both the plain write and copyFile must carry the old file's mode and owner over to the new
    // bytes.
    EXPECT_TRUE(write(written, "new bytes"));
    EXPECT_EQ(hdi::core::copyFile((folder / "source.ttf").string(), copied.string()),
              hdi::core::CopyResult::Copied);
    for (const auto& file : {written, copied}) {
      EXPECT_EQ(permissionsOf(file), FileMode(mode)) << file;
      struct stat info {};
      ::stat(file.c_str(), &info);
      if (root) {
        EXPECT_EQ(info.st_uid, kNobody) << file;
        EXPECT_EQ(info.st_gid, kNoGroup) << file;
      }
    }
    EXPECT_EQ(readFile(written), "new bytes");
    EXPECT_EQ(readFile(copied), "copied bytes");
  }
}

TEST_F(KitReplacingWrite, ANewFileHasTheAccessItsWriterAsksFor) {
  const fs::path zip = folder / "new.zip", prefs = folder / "Preferences";
  EXPECT_TRUE(write(zip, "zip"));
  EXPECT_EQ(permissionsOf(zip), FileMode(0644)) << "0666 less the umask";
  // A store given a path with no file yet must still load, and its first save creates the file
  // 0600 although the umask would allow 0644.
  hdi::core::Preferences store;
  ASSERT_TRUE(store.load(prefs.string()));
  ASSERT_TRUE(store.save(prefs.string()));
  EXPECT_EQ(permissionsOf(prefs), FileMode(0600)) << "the preferences hold the password";
}

TEST_F(KitReplacingWrite, ALinkIsWrittenThroughToItsTarget) {
  fs::create_directories(folder / "real");
  writeFile(folder / "real" / "target", "old");
  fs::create_symlink("real/target", folder / "relative");
  // This link names the first link, so writing it resolves two hops down to real/target.
  fs::create_symlink(folder / "relative", folder / "absolute to the first link");
  fs::create_symlink("real/not yet", folder / "dangling");
  fs::create_symlink("loop b", folder / "loop a");
  fs::create_symlink("loop a", folder / "loop b");

  EXPECT_TRUE(write(folder / "relative", "through one link"));
  EXPECT_EQ(readFile(folder / "real" / "target"), "through one link");
  EXPECT_TRUE(write(folder / "absolute to the first link", "through two links"));
  EXPECT_EQ(readFile(folder / "real" / "target"), "through two links");
  EXPECT_TRUE(write(folder / "dangling", "made at the target"));
  EXPECT_EQ(readFile(folder / "real" / "not yet"), "made at the target");
  // The two links name each other, so the write must fail instead of resolving without end.
  EXPECT_FALSE(write(folder / "loop a", "nowhere"));
  // Every link stays a link: each write reaches the target instead of putting a plain file in the
  // link's place.
  for (const char* link : {"relative", "absolute to the first link", "dangling", "loop a"})
    EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
  // Only the two targets are in real, so no temporary file is left beside a target.
  EXPECT_EQ(namesIn(folder / "real"), (std::vector<std::string>{"not yet", "target"}));
}

// Nobody replaces a file of another group, or of another owner, that it may write, in a folder
// of nobody's. Where the file's group cannot be kept, the group gets no more than others have.
// The preferences hold the password: a file of nobody's own is nobody's alone afterwards, and
// another user's, whom it would reach, is not written.
TEST_F(KitReplacingWrite, AReplacedFileNeverGetsMoreReaders) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user";
  ::chmod(home_.path().c_str(), 0711);
  ASSERT_EQ(::chown(folder.c_str(), kNobody, kNoGroup), 0);
  const auto& cases = replacedFileModes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path zip = folder / "Poster_fonts.zip", prefs = folder / "Preferences";
    for (const auto& file : {zip, prefs}) {
      writeFile(file, "{}");
      ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
      ::chmod(file.c_str(), c.mode);
    }
    // The preferences may be saved only when nobody owns them; the cases come from
    // replacedFileModes.
    const bool writersOwn = c.owner == kNobody;
    EXPECT_TRUE(asNobody([&] { return write(zip, "new bytes"); }, c.writersGroups));
    EXPECT_TRUE(asNobody(
        [&] {
          hdi::core::Preferences store;
          // == binds before &&, so this is load() && (save() == writersOwn): the save must succeed
          // exactly when nobody owns the file and fail otherwise.
          return store.load(prefs.string()) && store.save(prefs.string()) == writersOwn;
        },
        c.writersGroups));
    EXPECT_EQ(readFile(zip), "new bytes");
    // The test takes SaveCount in the text as the mark of a save that went through.
    EXPECT_EQ(readFile(prefs).find("SaveCount") != std::string::npos, writersOwn);
    struct stat info {};
    ::stat(zip.c_str(), &info);
    EXPECT_EQ(info.st_uid, c.owner);
    // The table supplies the expected group and mode, which may differ from the old ones where the
    // writer cannot keep the group.
    EXPECT_EQ(info.st_gid, c.groupAfter);
    EXPECT_EQ(FileMode(info.st_mode), FileMode(c.modeAfter));
    ::stat(prefs.c_str(), &info);
    EXPECT_EQ(info.st_uid, c.owner);
    // A refused save leaves the preferences with their old mode; a successful one narrows them to
    // 0600.
    EXPECT_EQ(FileMode(info.st_mode), FileMode(writersOwn ? 0600 : c.mode));
  }
}

// Whom a replaced file's ACL lets read it stays the same: the old file's access ACL goes to the
// new one, and a new one takes none from its folder's default ACL where the old one had none.
// The preferences, which hold the password, keep no ACL: no one else reads them.
TEST_F(KitReplacingWrite, AReplacedFileKeepsItsAccessAcl) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as the user the ACL names";
  ::chmod(home_.path().c_str(), 0711);
  writeFile(folder / "source.ttf", "copied bytes");
  // In the first case mode 0644 would let nobody read and only the ACL entry denies it; in the
  // second mode 0640 denies it, but a new file made in the folder would inherit the default ACL
  // granting nobody rw-, so the replacement must not take it.
  const struct {
    const char* what;
    const char* folderAcl;  // setfacl's arguments for the folder; none when empty
    const char* fileAcl;    // for the old file
    mode_t mode;
  } cases[] = {
      {"an entry that gives nobody nothing", "", "-m u:nobody:---", 0644},
      {"no ACL, in a folder whose default ACL lets nobody read", "-d -m u:nobody:rw-", "-b", 0640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path place = folder / "place";
    fs::remove_all(place);
    fs::create_directories(place);
    // *c.folderAcl is false for an empty string, so the first case sets no default ACL on the
    // folder.
    if (*c.folderAcl && !setAcl(c.folderAcl, place))
      GTEST_SKIP() << "the temporary folder's file system keeps no ACL, or setfacl is missing";
    const fs::path files[] = {place / "Poster_fonts.zip", place / "Font.ttf",
                              place / "Preferences"};
    std::vector<std::string> acls;
    for (const auto& file : files) {
      writeFile(file, "{}");
      ::chmod(file.c_str(), c.mode);
      if (!setAcl(c.fileAcl, file))
        GTEST_SKIP() << "the temporary folder's file system keeps no ACL, or setfacl is missing";
      // The old file's ACL as getfacl prints it, to compare with the new file's after the
      // replacement.
      acls.push_back(aclOf(file));
    }
    EXPECT_TRUE(write(files[0], "new bytes"));
    EXPECT_EQ(hdi::core::copyFile((folder / "source.ttf").string(), files[1].string()),
              hdi::core::CopyResult::Copied);
    hdi::core::Preferences store;
    EXPECT_TRUE(store.load(files[2].string()) && store.save(files[2].string()));
    for (size_t i = 0; i < std::size(files); ++i) {
      const bool secret = i == 2;
      // The save rewrites the {} text, so the preferences are expected to begin with a brace and
      // CRLF; the other two start with their new bytes.
      EXPECT_EQ(readFile(files[i]).substr(0, 3), i == 0 ? "new" : i == 1 ? "cop" : "{\r\n");
      // Only the preferences lose their ACL and go to 0600; the zip and the copied font keep
      // exactly the ACL and mode they had.
      EXPECT_EQ(aclOf(files[i]), secret ? kOwnersAlone : acls[i]) << files[i];
      EXPECT_EQ(permissionsOf(files[i]), FileMode(secret ? 0600 : c.mode)) << files[i];
      // errno is read only when open failed, so the close cannot have changed it; every file must
      // refuse nobody with EACCES in both cases.
      EXPECT_TRUE(asNobody([&] {
        const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return fd < 0 && errno == EACCES;
      })) << "nobody reads "
          << files[i];
    }
  }
}

TEST_F(KitReplacingWrite, AFileThatMayNotBeWrittenIsLeftAsItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the folder to another user";
  // The folder is nobody's, so a rename could replace any file in it.
  ::chmod(home_.path().c_str(), 0711);
  ASSERT_EQ(::chown(folder.c_str(), kNobody, kNoGroup), 0);
  // root's.zip keeps root as owner and mode 0644 from the umask, so nobody may read but not write
  // it; read-only.zip is nobody's own but 0444.
  const fs::path readOnly = folder / "read-only.zip", othersFile = folder / "root's.zip";
  writeFile(readOnly, "kept");
  writeFile(othersFile, "kept too");
  writeFile(folder / "source.ttf", "source");
  ::chmod(readOnly.c_str(), 0444);
  ASSERT_EQ(::chown(readOnly.c_str(), kNobody, kNoGroup), 0);
  ASSERT_EQ(::chown((folder / "source.ttf").c_str(), kNobody, kNoGroup), 0);

  for (const auto& file : {readOnly, othersFile}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(asNobody([&] { return !write(file, "replaced"); }));
    EXPECT_TRUE(asNobody([&] {
      return hdi::core::copyFile((folder / "source.ttf").string(), file.string()) ==
             hdi::core::CopyResult::Failed;
    }));
    // A write to a new name in the same folder must succeed, showing the refusals above come from
    // the files and not from the folder or the child.
    EXPECT_TRUE(asNobody([&] { return write(folder / "control.zip", "nobody may write here"); }))
        << "the child writes where it may";
  }
  EXPECT_EQ(readFile(readOnly), "kept");
  EXPECT_EQ(readFile(othersFile), "kept too");
  EXPECT_EQ(permissionsOf(readOnly), FileMode(0444));
  // Only the setup files and the control file remain, so a refused write leaves no temporary file.
  EXPECT_EQ(namesIn(folder),
            (std::vector<std::string>{"control.zip", "read-only.zip", "root's.zip", "source.ttf"}))
      << "nothing half-written is left";
}

TEST_F(KitReplacingWrite, AFileWithNoWriteBitIsLeftAsItIsAlsoForRoot) {
  writeFile(folder / "source.ttf", "source");
  // Run as root, the kernel's permission check alone would let these be written, so the expected
  // refusal must come from the mode; 0555 shows execute bits do not count as write.
  for (const mode_t mode : {0444, 0400, 0555}) {
    SCOPED_TRACE(std::to_string(mode));
    const fs::path zip = folder / "Kept.zip", prefs = folder / "Preferences";
    for (const auto& file : {zip, prefs}) {
      writeFile(file, "kept");
      ::chmod(file.c_str(), mode);
    }
    // The store is never loaded; a save over an unwritable file must still fail.
    hdi::core::Preferences store;
    EXPECT_FALSE(write(zip, "replaced"));
    EXPECT_EQ(hdi::core::copyFile((folder / "source.ttf").string(), zip.string()),
              hdi::core::CopyResult::Failed);
    EXPECT_FALSE(store.save(prefs.string()));
    for (const auto& file : {zip, prefs}) {
      EXPECT_EQ(readFile(file), "kept") << file;
      EXPECT_EQ(permissionsOf(file), FileMode(mode)) << file;
      ::chmod(file.c_str(), 0600);
    }
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"Kept.zip", "Preferences", "source.ttf"}));
  }
}

TEST_F(KitReplacingWrite, ALinkInAFolderOthersMayWriteIsFollowedOnlyWhereTheSystemWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
  // A user id other than nobody's and root's, owning links the writer must not follow.
  constexpr uid_t kOtherUser = 65533;
  // Nobody's own file, in nobody's own folder, which a link in the shared folder names.
  ::chmod(home_.path().c_str(), 0711);
  const fs::path own = folder / "own", thesis = own / "thesis.txt";
  fs::create_directories(own);
  ASSERT_EQ(::chown(own.c_str(), kNobody, kNoGroup), 0);
  writeFile(folder / "source.ttf", "copied");
  // By the table, a link is followed when the writer or the folder's owner, root, owns it, or when
  // only the folder's owner may write the folder; another user's link in a folder its group or
  // anyone may write is not, sticky or not.
  const struct {
    const char* what;
    mode_t folderMode;  // the shared folder's, which root owns
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"another user's link in a sticky folder anyone may write", 01777, kOtherUser, false},
      {"the writer's own link there", 01777, kNobody, true},
      {"the folder owner's link there", 01777, 0, true},
      {"another user's link in a folder anyone may write that is not sticky", 0777, kOtherUser,
       false},
      {"the folder owner's link there", 0777, 0, true},
      {"another user's link in a sticky folder only its group may write", 01775, kOtherUser, false},
      {"another user's link in a folder only its group may write", 0775, kOtherUser, false},
      {"another user's link in a folder only its owner may write", 0755, kOtherUser, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path shared = folder / "shared";
    fs::remove_all(shared);
    fs::create_directories(shared);
    ::chmod(shared.c_str(), c.folderMode);
    fs::create_symlink(thesis, shared / "Poster_fonts.zip");
    fs::create_symlink(thesis, shared / "Copy.ttf");
    for (const char* link : {"Poster_fonts.zip", "Copy.ttf"})
      ASSERT_EQ(::lchown((shared / link).c_str(), c.linkOwner, kNoGroup), 0);
    writeFile(thesis, "thesis");
    // Rewritten and given back to nobody each case, so every case starts from the text thesis
    // whatever the previous one wrote.
    ASSERT_EQ(::chown(thesis.c_str(), kNobody, kNoGroup), 0);

    // The write returns true exactly when the link is followed, and the thesis text shows whether
    // the bytes went through.
    EXPECT_TRUE(asNobody([&] { return write(shared / "Poster_fonts.zip", "zip") == c.followed; }));
    EXPECT_EQ(readFile(thesis), c.followed ? "zip" : "thesis");
    EXPECT_TRUE(asNobody([&] {
      return hdi::core::copyFile((folder / "source.ttf").string(),
                                 (shared / "Copy.ttf").string()) ==
             (c.followed ? hdi::core::CopyResult::Copied : hdi::core::CopyResult::Failed);
    }));
    EXPECT_EQ(readFile(thesis), c.followed ? "copied" : "thesis");
    // No temporary file appears beside the thesis either way.
    EXPECT_EQ(namesIn(own), std::vector<std::string>{"thesis.txt"});
  }
}

// A tmpfs on `folder` that holds its root and one file, so it takes no new file; unmounted when
// the object goes.
class FolderOfOneFile {
 public:
  explicit FolderOfOneFile(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_);
    // nr_inodes=2 counts the mount's root and one file, and size=1m caps the bytes; mounting needs
    // privileges, so a refusal leaves mounted_ false and the tests skip.
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=1m,nr_inodes=2,mode=0755") == 0;
  }
  ~FolderOfOneFile() {
    // MNT_DETACH unmounts lazily, so the mount goes even if something still holds it.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

TEST_F(KitReplacingWrite, AFolderThatTakesNoNewFileIsWrittenInPlace) {
  const fs::path full = folder / "full";
  FolderOfOneFile mount(full);
  if (!mount.mounted()) GTEST_SKIP() << "mounting a tmpfs was refused";
  // This file takes the only free inode, so no temporary file can be made beside it and the writes
  // below must happen in place.
  writeFile(full / "Preferences", "the old text, longer than the new");
  ::chmod((full / "Preferences").c_str(), 0640);
  writeFile(folder / "source.ttf", std::string(100000, 's'));

  EXPECT_TRUE(write(full / "Preferences", "shorter"));
  EXPECT_EQ(readFile(full / "Preferences"), "shorter") << "cut after the new bytes";
  // A longer text must grow the file in place too.
  EXPECT_TRUE(write(full / "Preferences", "a text longer than the one it replaces"));
  EXPECT_EQ(readFile(full / "Preferences"), "a text longer than the one it replaces");
  // 100000 bytes fit inside the 1m limit, so copyFile also writes in place, and the mode 0640 set
  // above survives all three rewrites.
  EXPECT_EQ(hdi::core::copyFile((folder / "source.ttf").string(), (full / "Preferences").string()),
            hdi::core::CopyResult::Copied);
  EXPECT_EQ(readFile(full / "Preferences"), std::string(100000, 's'));
  EXPECT_EQ(permissionsOf(full / "Preferences"), FileMode(0640));
  EXPECT_FALSE(write(full / "new.zip", "no room")) << "a new file still needs a place";
  EXPECT_EQ(namesIn(full), std::vector<std::string>{"Preferences"});
}

// The password reaches the preferences only once no one else may read them: written in place,
// the file loses its readers first; a hard link of a file others read (as one moved in from a
// team folder) is replaced, and the team's file keeps its bytes and mode.
TEST_F(KitReplacingWrite, ThePreferencesAreTheWritersAloneAfterEverySave) {
  // full/Preferences has no spare inode and is written in place; folder/Preferences becomes a
  // second name for team/settings.json.
  const fs::path full = folder / "full", team = folder / "team" / "settings.json";
  FolderOfOneFile mount(full);
  if (!mount.mounted()) GTEST_SKIP() << "mounting a tmpfs was refused";
  writeFile(full / "Preferences", "{}");
  writeFile(team, "{}");
  fs::create_hard_link(team, folder / "Preferences");
  for (const auto& prefs : {full / "Preferences", folder / "Preferences"}) {
    SCOPED_TRACE(prefs);
    ::chmod(prefs.c_str(), 0644);
    // setAcl fails where the file system keeps no ACL; the ACL check is then skipped and only the
    // mode is checked.
    const bool withAcl = setAcl("-m u:nobody:r--", prefs);
    hdi::core::Preferences store;
    EXPECT_TRUE(store.load(prefs.string()) && store.save(prefs.string()));
    EXPECT_NE(readFile(prefs).find("SaveCount"), std::string::npos);
    EXPECT_EQ(permissionsOf(prefs), FileMode(0600));
    if (withAcl) {
      EXPECT_EQ(aclOf(prefs), kOwnersAlone);
    }
  }
  EXPECT_EQ(namesIn(full), std::vector<std::string>{"Preferences"}) << "written in place";
  // The team file keeps {} and 0644, so the save replaced the hard link with a new file instead of
  // writing through it.
  EXPECT_EQ(readFile(team), "{}");
  EXPECT_EQ(permissionsOf(team), FileMode(0644));
}

TEST_F(KitReplacingWrite, AWriteInPlaceThatDoesNotFitKeepsTheOldBytes) {
  const fs::path full = folder / "full";
  FolderOfOneFile mount(full);
  if (!mount.mounted()) GTEST_SKIP() << "mounting a tmpfs was refused";
  // 2 << 20 is 2097152 bytes, twice the 1m limit, so the new bytes cannot fit even with the old
  // file gone.
  const std::string old(300000, 'o'), tooLarge(2 << 20, 'n');
  writeFile(full / "Kept.zip", old);
  writeFile(folder / "source.ttf", tooLarge);

  EXPECT_FALSE(write(full / "Kept.zip", tooLarge));
  // A failed in-place write keeps all 300000 old bytes, not a cut or half-written file.
  EXPECT_EQ(readFile(full / "Kept.zip"), old);
  EXPECT_EQ(hdi::core::copyFile((folder / "source.ttf").string(), (full / "Kept.zip").string()),
            hdi::core::CopyResult::Failed);
  EXPECT_EQ(readFile(full / "Kept.zip"), old);
  // A small write succeeding afterwards shows the failed attempts left no bytes holding the
  // mount's room.
  EXPECT_TRUE(write(full / "Kept.zip", "fits")) << "the room is free again";
  EXPECT_EQ(readFile(full / "Kept.zip"), "fits");
}

TEST_F(KitReplacingWrite, NamesAsLongAsTheFolderAllowsAndPlacesThatAreNoFiles) {
  // 255 bytes is the usual NAME_MAX on Linux file systems, the longest name a folder entry takes.
  const std::string longest(255, 'n');
  writeFile(folder / "source.ttf", "font");
  EXPECT_TRUE(write(folder / longest, "zip"));
  EXPECT_EQ(readFile(folder / longest), "zip");
  // Writing again must replace an existing file of that longest name.
  EXPECT_TRUE(write(folder / longest, "zip again")) << "and replaced";
  EXPECT_EQ(readFile(folder / longest), "zip again");
  // 251 f characters plus .ttf is again 255 bytes.
  const std::string longFont = std::string(251, 'f') + ".ttf";
  EXPECT_EQ(hdi::core::copyFile((folder / "source.ttf").string(), (folder / longFont).string()),
            hdi::core::CopyResult::Copied);
  EXPECT_EQ(readFile(folder / longFont), "font");

  // A pipe is never opened (nor waited on) nor replaced; neither is a folder.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
  fs::create_directory(folder / "a folder");
  for (const char* place : {"pipe", "a folder"}) {
    EXPECT_FALSE(write(folder / place, "bytes")) << place;
    EXPECT_EQ(hdi::core::copyFile((folder / "source.ttf").string(), (folder / place).string()),
              hdi::core::CopyResult::Failed)
        << place;
  }
  // The pipe is still a pipe and the folder gets nothing put in it.
  EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
  EXPECT_TRUE(fs::is_empty(folder / "a folder"));
  // Sorted order: a folder, then the f name, the n name, pipe and source.ttf.
  EXPECT_EQ(namesIn(folder),
            (std::vector<std::string>{"a folder", longFont, longest, "pipe", "source.ttf"}));
}

}  // namespace
