#include "replacing_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "hdi/core/host_app.h"

namespace hdi::core::internal {
namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;
// The new file's name: this, then eight hexadecimal digits. Short and of fixed length, so a
// destination whose name is as long as the folder allows still gets one.
constexpr char kPartialPrefix[] = ".tc-";
constexpr int kAttempts = 100;

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind(kPathSeparator);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether the link at `path`, owned by `owner`, is followed: in a folder that others may write,
// sticky or not, only a link of this user or of the folder's owner is, so that another user's
// link there cannot turn a write onto this user's files. The system's own rule for sticky
// folders where it protects links, kept for every shared folder.
bool followedHere(const std::string& path, uid_t owner) {
  if (owner == ::geteuid()) return true;
  const std::string folder = folderOf(path);
  struct stat info {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
  const bool shared = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return !shared || info.st_uid == owner;
}

// The place `path` finally names: a symlink there is followed, link after link, to where its
// target is (or would be). False for a loop of links, one that cannot be read, or one that is
// not followed.
bool followLinks(std::string path, std::string& target) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = path;
      return true;
    }
    if (!followedHere(path, info.st_uid)) return false;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
    if (length <= 0 || size_t(length) >= sizeof link) return false;
    const std::string linked(link, size_t(length));
    path = linked.front() == kPathSeparator ? linked : folderOf(path) + linked;
  }
  return false;
}

std::string randomDigits() {
  uint32_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != ssize_t(sizeof value)) {
    static std::atomic<uint32_t> counter{0};
    value = uint32_t(::getpid()) * 2654435761u + counter++;
  }
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", unsigned(value));
  return digits;
}

// A new file beside `target` that no one else uses; -1 when none can be made.
int createBeside(const std::string& target, mode_t mode, std::string& partial) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    partial = folderOf(target) + kPartialPrefix + randomDigits();
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  partial.clear();
  return -1;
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
bool readAccessAcl(int fd, std::string& acl) {
  while (true) {
    const ssize_t size = ::fgetxattr(fd, kAccessAcl, nullptr, 0);
    if (size < 0) return errno == ENODATA || errno == ENOTSUP;
    acl.resize(size_t(size));
    const ssize_t read = ::fgetxattr(fd, kAccessAcl, acl.data(), acl.size());
    if (read >= 0) {
      acl.resize(size_t(read));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
  }
}

// Gives the new file the old one's owner (only root may give a file away; anyone may give it
// a group of their own), then its access ACL (or none, where a folder's default ACL gave it one
// the old file lacked), then its mode, since a change of owner clears the set-id bits and the
// mode narrows the ACL where the group changed. False when the ACL could not be given.
bool takeOwnerAclAndMode(int fd, const struct stat& old, const std::string& acl) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
    // Owned by this user, like every file it makes.
  }
  const bool aclTaken =
      acl.empty() ? ::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP
                  : ::fsetxattr(fd, kAccessAcl, acl.data(), acl.size(), 0) == 0;
  struct stat made {};
  if (::fstat(fd, &made) != 0 || ::fchmod(fd, modeFor(old, made.st_gid)) != 0) {
    // Left owner-only: never wider than the old file.
  }
  return aclTaken;
}

// Writes all of `bytes` at the start of the file.
bool writeAt(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += size_t(written);
  }
  return true;
}

// The whole content of the file at `path`, which must be the one described by `expected`.
bool readWhole(const std::string& path, const struct stat& expected, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened {};
  bool read = ::fstat(fd, &opened) == 0 && opened.st_dev == expected.st_dev &&
              opened.st_ino == expected.st_ino;
  char buffer[65536];
  while (read) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      read = got == 0;
      break;
    }
    bytes.append(buffer, size_t(got));
  }
  ::close(fd);
  return read;
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& destination, NewFileAccess access) {
  if (destination.empty() || destination.back() == kPathSeparator) return;
  if (!followLinks(destination, target_)) return;
  struct stat existing {};
  if (::lstat(target_.c_str(), &existing) != 0) {
    if (errno == ENOENT)
      fd_ = createBeside(target_, access == NewFileAccess::OwnerOnly ? 0600 : 0666, partial_);
    return;
  }
  if (!S_ISREG(existing.st_mode)) return;
  // Opening the old file for writing is what tells whether this process may write it (no one
  // may write an immutable file). Should a pipe have taken its place meanwhile, O_NONBLOCK
  // keeps the open from waiting for a reader.
  const int original = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (original < 0) return;
  struct stat opened {};
  // A file with no write bit is one its owner keeps as it is, also from root.
  if (::fstat(original, &opened) != 0 || !S_ISREG(opened.st_mode) ||
      (opened.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    ::close(original);
    return;
  }
  // Owner-only until it has the old file's owner and mode, so no one else reads it between.
  std::string acl;
  if (readAccessAcl(original, acl)) fd_ = createBeside(target_, 0600, partial_);
  if (fd_ >= 0 && !takeOwnerAclAndMode(fd_, opened, acl)) {
    // A new file would lose who the ACL lets read it; the old file keeps its ACL.
    ::close(fd_);
    ::unlink(partial_.c_str());
    partial_.clear();
    fd_ = -1;
  }
  if (fd_ < 0) {
    fd_ = original;  // written in place
    return;
  }
  ::close(original);
}

ReplacingFile::~ReplacingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !partial_.empty()) ::unlink(partial_.c_str());
}

bool ReplacingFile::write(const char* data, size_t size) {
  // In place, nothing is written before the whole of the new bytes is known (see commit).
  if (!failed_ && fd_ >= 0 && partial_.empty()) {
    pending_.append(data, size);
    return true;
  }
  while (!failed_ && fd_ >= 0 && size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) failed_ = true;
    if (written > 0) {
      data += written;
      size -= size_t(written);
    }
  }
  return !failed_ && fd_ >= 0;
}

bool ReplacingFile::commit() {
  if (fd_ < 0 || failed_) return false;
  const bool inPlace = partial_.empty();
  const bool cut = !inPlace || writeInPlace();
  // The bytes reach the disk before the rename, so a crash leaves the old file or the new one.
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  committed_ =
      cut && synced && closed && (inPlace || ::rename(partial_.c_str(), target_.c_str()) == 0);
  return committed_;
}

// The room for the new bytes is taken before the first old byte is overwritten, so a full disk
// refuses the write and leaves the old file whole. Where the file system cannot reserve room,
// the old bytes are read first and put back should the write fail.
bool ReplacingFile::writeInPlace() {
  struct stat before {};
  if (::fstat(fd_, &before) != 0) return false;
  std::string old;
  bool keptOld = false;
  if (!pending_.empty()) {
    // fallocate itself, not posix_fallocate: where the file system cannot reserve, glibc's
    // emulation reads the file, which this descriptor may not, and so refuses every write.
    const int reserved = ::fallocate(fd_, 0, 0, off_t(pending_.size())) == 0 ? 0 : errno;
    if (reserved == EOPNOTSUPP) {
      if (!readWhole(target_, before, old)) return false;
      keptOld = true;
    } else if (reserved != 0) {
      // A reservation cut short may have lengthened the file.
      if (::ftruncate(fd_, before.st_size) != 0) {
        // Then the old bytes are still there, followed by zeros.
      }
      return false;
    }
  }
  if (writeAt(fd_, pending_) && ::ftruncate(fd_, off_t(pending_.size())) == 0) return true;
  if (keptOld && writeAt(fd_, old) && ::ftruncate(fd_, before.st_size) == 0) {
    // Put back as it was.
  }
  return false;
}

}  // namespace hdi::core::internal
