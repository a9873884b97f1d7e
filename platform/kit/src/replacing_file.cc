#include "replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "hdi/core/host_app.h"

namespace hdi::core::internal {

ReplacingFile::ReplacingFile(const std::string& destination) : destination_(destination) {
  if (destination.empty() || destination.back() == kPathSeparator) return;
  // A hidden name beside the destination that no one else uses.
  const size_t slash = destination.rfind(kPathSeparator);
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    partial_ = destination.substr(0, nameStart) + "." + destination.substr(nameStart) + ".part-" +
               std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd_ = ::open(partial_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0 || errno != EEXIST) return;
  }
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
    }
  }
  return !failed_ && fd_ >= 0;
}

bool ReplacingFile::commit() {
  if (fd_ < 0 || failed_) return false;
  // The bytes reach the disk before the rename, so a crash leaves the old file or the new one.
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  committed_ = synced && closed && ::rename(partial_.c_str(), destination_.c_str()) == 0;
  return committed_;
}

}  // namespace hdi::core::internal
