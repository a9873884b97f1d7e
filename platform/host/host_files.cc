#include "host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace host {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(); }

  void reset(int fd) {
    close();
    fd_ = fd;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // False with errno set when the kernel reports a late write error.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string lastError() {
  return std::strerror(errno);
}

bool writeAll(int fd, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t written = ::write(fd, contents.data() + done, contents.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += size_t(written);
  }
  return true;
}

// Whether the link `link`, owned by `owner`, is followed: in a folder that others may write,
// sticky or not, only a link of this user or of the folder's owner is, so that another user's
// link there cannot turn a save onto this user's files. The system's own rule for sticky folders
// where it protects links, kept for every shared folder.
bool followedHere(const std::filesystem::path& link, uid_t owner) {
  if (owner == ::geteuid()) return true;
  const auto folder = link.parent_path();
  struct stat info {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
  const bool shared = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return !shared || info.st_uid == owner;
}

// The file a chain of symlinks ends at, which need not exist yet.
bool followLinks(std::filesystem::path& file) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    if (!followedHere(file, info.st_uid)) {
      errno = EACCES;
      return false;
    }
    std::error_code error;
    const auto target = std::filesystem::read_symlink(file, error);
    if (error) {
      errno = error.value();
      return false;
    }
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  errno = ELOOP;
  return false;
}

// A fixed-length name, so that a file whose own name is as long as a name may be still has a
// temporary beside it.
std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string name = ".typecask-";
  for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  const auto folder = file.parent_path();
  return (folder.empty() ? std::filesystem::path(".") : folder) / name;
}

bool writeAt(int fd, const std::string& contents) {
  return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, contents);
}

bool hasWriteBit(const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// The room for the new contents is taken before the first old byte is overwritten, so a full
// disk refuses the save and leaves the old file whole. Where the file system cannot reserve
// room, the old contents are read first and put back should the write fail.
bool writeInPlace(const std::filesystem::path& file, const std::string& contents,
                  std::string& reason) {
  Descriptor out(::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat before {};
  if (!out.valid() || ::fstat(out.get(), &before) != 0) {
    reason = lastError();
    return false;
  }
  if (!S_ISREG(before.st_mode) || !hasWriteBit(before)) {
    reason = S_ISREG(before.st_mode) ? std::strerror(EACCES) : "not a regular file";
    return false;
  }
  std::string old;
  bool keptOld = false;
  if (!contents.empty()) {
    // fallocate itself, not posix_fallocate: where the file system cannot reserve, glibc's
    // emulation reads the file, which this descriptor may not, and so refuses every write.
    const int reserved = ::fallocate(out.get(), 0, 0, off_t(contents.size())) == 0 ? 0 : errno;
    if (reserved == EOPNOTSUPP) {
      if (readRegularFile(file, old, reason) != ReadOutcome::Read) return false;
      keptOld = true;
    } else if (reserved != 0) {
      reason = std::strerror(reserved);
      // A reservation cut short may have lengthened the file.
      if (::ftruncate(out.get(), before.st_size) != 0) {
        // Then the old contents are still there, followed by zeros.
      }
      return false;
    }
  }
  if (!writeAt(out.get(), contents) || ::ftruncate(out.get(), off_t(contents.size())) != 0 ||
      ::fsync(out.get()) != 0) {
    reason = lastError();
    if (keptOld && writeAt(out.get(), old) && ::ftruncate(out.get(), before.st_size) == 0) {
      // Put back as it was.
    }
    return false;
  }
  if (!out.close()) {
    reason = lastError();
    return false;
  }
  return true;
}

// The old file's mode for a new file of group `group`: where that is not the old group, whose
// members may be anyone, the group may do no more than others.
mode_t modeFor(const struct stat& old, gid_t group) {
  const mode_t mode = old.st_mode & 07777;
  return group == old.st_gid ? mode : (mode & ~S_IRWXG) | ((mode & S_IRWXO) << 3);
}

constexpr char kAccessAcl[] = "system.posix_acl_access";

// The file's access ACL as the system stores it: empty where it has none, or where its file
// system keeps none. False when it cannot be read.
bool readAccessAcl(const std::filesystem::path& file, std::string& acl) {
  while (true) {
    const ssize_t size = ::getxattr(file.c_str(), kAccessAcl, nullptr, 0);
    if (size < 0) return errno == ENODATA || errno == ENOTSUP;
    acl.resize(size_t(size));
    const ssize_t read = ::getxattr(file.c_str(), kAccessAcl, acl.data(), acl.size());
    if (read >= 0) {
      acl.resize(size_t(read));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
  }
}

// Gives the new file the old one's owner (only root may give a file away; anyone may give it a
// group of their own), then its access ACL (or none, where a folder's default ACL gave it one
// the old file lacked). False when the ACL could not be given.
bool takeOwnerAndAcl(int fd, const struct stat& old, const std::string& acl) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
    // Owned by this user, like every file it makes.
  }
  return acl.empty() ? ::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP
                     : ::fsetxattr(fd, kAccessAcl, acl.data(), acl.size(), 0) == 0;
}

// Gives the new file the old one's mode after its owner and ACL, since a change of owner clears
// the set-id bits and the mode narrows the ACL where the group changed.
bool takeMode(int fd, const struct stat& old) {
  struct stat made {};
  return ::fstat(fd, &made) == 0 && ::fchmod(fd, modeFor(old, made.st_gid)) == 0;
}

}  // namespace

ReadOutcome readRegularFile(const std::filesystem::path& file, std::string& contents,
                            std::string& reason) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    reason = lastError();
    return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = "not a regular file";
    return ReadOutcome::NotRegular;
  }
  // Not blocking, and checked again once open, in case the file was swapped meanwhile.
  Descriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!in.valid()) {
    reason = lastError();
    return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
  }
  if (::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = "not a regular file";
    return ReadOutcome::NotRegular;
  }
  std::string read;
  char buffer[65536];
  while (true) {
    const ssize_t count = ::read(in.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      reason = lastError();
      return ReadOutcome::Failed;
    }
    if (count == 0) break;
    read.append(buffer, size_t(count));
  }
  contents = std::move(read);
  return ReadOutcome::Read;
}

void makeOwnFolders(const std::filesystem::path& folder) {
  struct stat info {};
  if (folder.empty() || ::lstat(folder.c_str(), &info) == 0) return;
  if (folder.parent_path() != folder) makeOwnFolders(folder.parent_path());
  if (::mkdir(folder.c_str(), 0700) != 0) return;
  const int made = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (made >= 0 && ::fchmod(made, 0700) != 0) {
    // Left as the umask made it.
  }
  if (made >= 0) ::close(made);
}

bool replaceFile(const std::filesystem::path& file, const std::string& contents, mode_t newFileMode,
                 std::string& reason) {
  std::filesystem::path target = file;
  if (!followLinks(target)) {
    reason = lastError();
    return false;
  }
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) {
    reason = lastError();
    return false;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    reason = "not a regular file";
    return false;
  }
  // A file with no write bit is one its owner keeps as it is, also from root.
  if (exists && !hasWriteBit(info)) {
    reason = std::strerror(EACCES);
    return false;
  }
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    reason = lastError();
    return false;
  }

  // Where the ACL cannot be read, or given to a new file, the file is written in place, which
  // keeps it.
  std::string acl;
  if (exists && !readAccessAcl(target, acl)) return writeInPlace(target, contents, reason);

  std::filesystem::path temporary;
  Descriptor out;
  for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
    temporary = temporaryBeside(target);
    out.reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     exists ? S_IRUSR | S_IWUSR : newFileMode));
    if (!out.valid() && errno != EEXIST) break;
  }
  if (!out.valid()) {
    if (exists) return writeInPlace(target, contents, reason);
    reason = lastError();
    return false;
  }
  if (exists && !takeOwnerAndAcl(out.get(), info, acl)) {
    out.close();
    ::unlink(temporary.c_str());
    return writeInPlace(target, contents, reason);
  }
  const bool written = (!exists || takeMode(out.get(), info)) && writeAll(out.get(), contents) &&
                       ::fsync(out.get()) == 0 && out.close() &&
                       ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!written) {
    reason = lastError();
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace host
