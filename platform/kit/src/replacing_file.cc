#include "replacing_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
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

// The place `path` finally names: a symlink there is followed, link after link, to where its
// target is (or would be). False for a loop of links or one that cannot be read.
bool followLinks(std::string path, std::string& target) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = path;
      return true;
    }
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

// Gives the new file the old one's owner (only root may give a file away; anyone may give it
// a group of their own) and then its mode, since a change of owner clears the set-id bits.
void takeOwnerAndMode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
    // Owned by this user, like every file it makes.
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) {
    // Left owner-only: never wider than the old file.
  }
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
  // Opening the old file for writing is what tells whether this process may write it (root
  // may, whatever its mode; no one may write an immutable file). Should a pipe have taken its
  // place meanwhile, O_NONBLOCK keeps the open from waiting for a reader.
  const int original = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (original < 0) return;
  struct stat opened {};
  if (::fstat(original, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(original);
    return;
  }
  // Owner-only until it has the old file's owner and mode, so no one else reads it between.
  fd_ = createBeside(target_, 0600, partial_);
  if (fd_ < 0) {
    fd_ = original;  // written in place
    return;
  }
  ::close(original);
  takeOwnerAndMode(fd_, opened);
}

ReplacingFile::~ReplacingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !partial_.empty()) ::unlink(partial_.c_str());
}

bool ReplacingFile::write(const char* data, size_t size) {
  while (!failed_ && fd_ >= 0 && size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) failed_ = true;
    if (written > 0) {
      data += written;
      size -= size_t(written);
      written_ += size_t(written);
    }
  }
  return !failed_ && fd_ >= 0;
}

bool ReplacingFile::commit() {
  if (fd_ < 0 || failed_) return false;
  const bool inPlace = partial_.empty();
  const bool cut = !inPlace || ::ftruncate(fd_, off_t(written_)) == 0;
  // The bytes reach the disk before the rename, so a crash leaves the old file or the new one.
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  committed_ =
      cut && synced && closed && (inPlace || ::rename(partial_.c_str(), target_.c_str()) == 0);
  return committed_;
}

}  // namespace hdi::core::internal
