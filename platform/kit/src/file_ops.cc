#include "hdi/core/file_ops.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

namespace hdi::core {
namespace {

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { release(); }
  int get() const { return fd_; }
  // Closes now; false when the close reports an error (data not written).
  bool release() {
    const bool closed = fd_ < 0 || ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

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

// A new file beside `destination` that no one else uses, created as an ordinary new file
// would be (mode 0666 less the umask).
int createSibling(const std::string& destination, std::string& name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = destination + ".copy-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool copyFile(const std::string& source, const std::string& destination) {
  Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (in.get() < 0 || ::fstat(in.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // The copy is made beside the destination and renamed over it, so a failed copy never
  // leaves a half-written file there, and copying a file onto itself keeps it whole.
  std::string partial;
  Descriptor out(createSibling(destination, partial));
  if (out.get() < 0) return false;
  std::vector<char> buffer(1 << 20);
  bool copied = true;
  for (;;) {
    const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || !writeAll(out.get(), buffer.data(), size_t(got))) copied = false;
    if (got <= 0) break;
  }
  copied = out.release() && copied && ::rename(partial.c_str(), destination.c_str()) == 0;
  if (!copied) ::unlink(partial.c_str());
  return copied;
}

bool deletePath(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  const bool trashed = g_file_trash(file, nullptr, &error);
  if (error) g_error_free(error);
  g_object_unref(file);
  return trashed;
}

}  // namespace hdi::core
