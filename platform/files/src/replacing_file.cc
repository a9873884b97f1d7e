#include "files/replacing_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "access_rights.h"
#include "internal.h"

namespace files {
namespace {

constexpr char kPartialPrefix[] = ".tc-";
constexpr int kAttempts = 100;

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

bool hasWriteBit(const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// 0600 and no named ACL entry: a folder's default ACL names others in a new file, masked or not.
bool makeOwnersAlone(int fd) {
  return internal::removeAccessAcl(fd) && ::fchmod(fd, 0600) == 0;
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& destination, NewFileAccess access) {
  if (!findPlace(destination, place_)) {
    fail(errno);
    return;
  }
  open(access, false);
}

ReplacingFile::ReplacingFile(Place place, NewFileAccess access, bool onlyUsersOwn)
    : place_(std::move(place)) {
  open(access, onlyUsersOwn);
}

ReplacingFile::~ReplacingFile() {
  if (!committed_ && !partial_.empty()) ::unlinkat(place_.folder.get(), partial_.c_str(), 0);
}

bool ReplacingFile::fail(int error) {
  failed_ = true;
  reason_ = std::strerror(error);
  return false;
}

bool ReplacingFile::failNotRegular() {
  failed_ = true;
  reason_ = "not a regular file";
  return false;
}

Descriptor ReplacingFile::createBeside(mode_t mode) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    partial_ = kPartialPrefix + randomDigits();
    Descriptor made(::openat(place_.folder.get(), partial_.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (made.valid()) return made;
    if (errno != EEXIST) break;
  }
  partial_.clear();
  return Descriptor();
}

// The umask may have taken the owner's own bits, where its writer must read or write it again.
bool ReplacingFile::restoreOwnersBits(NewFileAccess access) {
  struct stat made {};
  switch (access) {
    case NewFileAccess::Everyone:
      return true;
    case NewFileAccess::OwnerOnly:
      return ::fchmod(file_.get(), 0600) == 0;
    case NewFileAccess::OwnerAloneAlways:
      return makeOwnersAlone(file_.get());
    case NewFileAccess::EveryoneOwnerAlways:
      return ::fstat(file_.get(), &made) == 0 &&
             ::fchmod(file_.get(), (made.st_mode & 07777) | S_IRUSR | S_IWUSR) == 0;
  }
  return false;
}

void ReplacingFile::open(NewFileAccess access, bool onlyUsersOwn) {
  const int folder = place_.folder.get();
  const char* name = place_.name.c_str();
  struct stat existing {};
  if (::fstatat(folder, name, &existing, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) {
      fail(errno);
      return;
    }
    const bool ownerOnly =
        access == NewFileAccess::OwnerOnly || access == NewFileAccess::OwnerAloneAlways;
    file_ = createBeside(ownerOnly ? 0600 : 0666);
    if (!file_.valid() || !restoreOwnersBits(access)) fail(errno);
    return;
  }
  // A pipe or a device is never opened, so nothing waits on it.
  if (!S_ISREG(existing.st_mode)) {
    failNotRegular();
    return;
  }
  // Opening the old file for writing is what tells whether this process may write it (no one
  // may write an immutable file). Should a pipe have taken its place meanwhile, O_NONBLOCK
  // keeps the open from waiting for a reader.
  Descriptor original(
      ::openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat old {};
  if (!original.valid() || ::fstat(original.get(), &old) != 0) {
    fail(errno);
    return;
  }
  if (!S_ISREG(old.st_mode)) {
    failNotRegular();
    return;
  }
  const bool ownersAlone = access == NewFileAccess::OwnerAloneAlways;
  if (!hasWriteBit(old) || ((onlyUsersOwn || ownersAlone) && old.st_uid != ::geteuid())) {
    fail(EACCES);
    return;
  }
  if (ownersAlone) {
    // Whatever the old file allowed is not kept; in place, it is taken away before the write.
    Descriptor made = createBeside(0600);
    if (made.valid() && !makeOwnersAlone(made.get())) {
      made.reset();
      ::unlinkat(folder, partial_.c_str(), 0);
      partial_.clear();
    }
    if (!made.valid() && !makeOwnersAlone(original.get())) {
      fail(errno);
      return;
    }
    file_ = made.valid() ? std::move(made) : std::move(original);
    return;
  }
  // Owner-only until it has the old file's owner and mode, so no one else reads it between.
  std::string acl;
  Descriptor made;
  if (internal::readAccessAcl(original.get(), acl)) made = createBeside(0600);
  if (made.valid() && !internal::takeAccessRights(made.get(), old, acl)) {
    made.reset();
    ::unlinkat(folder, partial_.c_str(), 0);
    partial_.clear();
  }
  file_ = made.valid() ? std::move(made) : std::move(original);
}

bool ReplacingFile::write(const char* data, size_t size) {
  if (failed_ || !file_.valid()) return false;
  // In place, nothing is written before the whole of the new bytes is known (see commit).
  if (partial_.empty()) {
    pending_.append(data, size);
    return true;
  }
  while (size > 0) {
    const ssize_t written = ::write(file_.get(), data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return fail(written < 0 ? errno : ENOSPC);
    data += written;
    size -= size_t(written);
  }
  return true;
}

bool ReplacingFile::commit() {
  if (failed_ || !file_.valid()) return false;
  const bool inPlace = partial_.empty();
  if (inPlace && !writeInPlace()) return false;
  // The bytes reach the disk before the rename, so a crash leaves the old file or the new one.
  if (::fsync(file_.get()) != 0 || !file_.close()) return fail(errno);
  if (!inPlace && ::renameat(place_.folder.get(), partial_.c_str(), place_.folder.get(),
                             place_.name.c_str()) != 0)
    return fail(errno);
  committed_ = true;
  return true;
}

// The room for the new bytes is taken before the first old byte is overwritten, so a full disk
// refuses the write and leaves the old file whole. Where the file system cannot reserve room,
// the old bytes are read first and put back should the write fail.
bool ReplacingFile::writeInPlace() {
  const int fd = file_.get();
  struct stat before {};
  if (::fstat(fd, &before) != 0) return fail(errno);
  std::string old;
  bool keptOld = false;
  if (!pending_.empty()) {
    // fallocate itself, not posix_fallocate: where the file system cannot reserve, glibc's
    // emulation reads the file, which this descriptor may not, and so refuses every write.
    const int reserved = ::fallocate(fd, 0, 0, off_t(pending_.size())) == 0 ? 0 : errno;
    if (reserved == EOPNOTSUPP) {
      // Read through a descriptor of its own, which must be this very file.
      Descriptor in(::openat(place_.folder.get(), place_.name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      struct stat opened {};
      if (!in.valid() || ::fstat(in.get(), &opened) != 0) return fail(errno);
      if (opened.st_dev != before.st_dev || opened.st_ino != before.st_ino) return fail(ESTALE);
      if (!internal::readAll(in.get(), old)) return fail(errno);
      keptOld = true;
    } else if (reserved != 0) {
      // A reservation cut short may have lengthened the file.
      if (::ftruncate(fd, before.st_size) != 0) {
        // Then the old bytes are still there, followed by zeros.
      }
      return fail(reserved);
    }
  }
  if (internal::writeAt(fd, pending_) && ::ftruncate(fd, off_t(pending_.size())) == 0) return true;
  const int error = errno;
  if (keptOld && internal::writeAt(fd, old) && ::ftruncate(fd, before.st_size) == 0) {
    // Put back as it was.
  }
  return fail(error);
}

bool replaceFile(const std::string& path, const std::string& contents,
                 ReplacingFile::NewFileAccess access, std::string& reason) {
  ReplacingFile file(path, access);
  if (file.write(contents.data(), contents.size()) && file.commit()) return true;
  reason = file.reason();
  return false;
}

}  // namespace files
