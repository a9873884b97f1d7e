/*
 * Small POSIX helpers that report failure as false with errno set: one reads a symbolic link
 * through its own descriptor, one reads a descriptor to its end, and one writes a string from
 * offset zero. The read and write loops retry when a signal interrupts them.
 */
#include "internal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace files::internal {

bool readLink(int link, std::string& target) {
  char buffer[PATH_MAX];
  // With an empty path, readlinkat reads the link that the descriptor itself refers to.
  const ssize_t length = ::readlinkat(link, "", buffer, sizeof buffer);
  if (length < 0) return false;
  // A result that fills the whole buffer may have been cut short, so it is refused.
  if (size_t(length) >= sizeof buffer) {
    errno = ENAMETOOLONG;
    return false;
  }
  target.assign(buffer, size_t(length));
  return true;
}

bool readAll(int fd, std::string& bytes) {
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, size_t(got));
  }
}

bool writeAt(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // Each pass writes at offset `done`, so the descriptor's own file position is never used.
    const ssize_t written = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    // If nothing is written the loop would never end, so it stops with ENOSPC.
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    done += size_t(written);
  }
  return true;
}

}  // namespace files::internal
