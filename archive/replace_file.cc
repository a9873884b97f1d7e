/*
 * Writes through a sibling file. createSibling makes a fresh file under an unused name, writeAll
 * loops past short writes and EINTR, and fsync flushes the data. Only then does rename put the
 * sibling over the target. On any failure the sibling is unlinked.
 */
#include "archive/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tcask {
namespace {

// A new file beside `path`, created as an ordinary new file would be (0666 less the umask).
int createSibling(const std::string& path, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // EEXIST alone moves on to the next name. Any other open error returns -1 at once, as does a
    // run of 100 taken names.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= size_t(written);
  }
  return true;
}

}  // namespace

bool replaceFile(const std::string& path, const char* data, size_t size) {
  std::string partial;
  const int fd = createSibling(path, partial);
  if (fd < 0) return false;
  bool written = writeAll(fd, data, size) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  written = written && ::rename(partial.c_str(), path.c_str()) == 0;
  if (!written) ::unlink(partial.c_str());
  return written;
}

}  // namespace tcask
