#include "hdi/core/file_ops.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "replacing_file.h"

namespace hdi::core {
namespace {

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool copyFile(const std::string& source, const std::string& destination) {
  Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (in.get() < 0 || ::fstat(in.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // The copy is made beside the destination and renamed over it, so a failed copy never
  // leaves a half-written file there, and copying a file onto itself keeps it whole.
  internal::ReplacingFile out(destination);
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || !out.write(buffer.data(), size_t(got))) return false;
    if (got == 0) return out.commit();
  }
}

bool writeFile(const std::string& path, const char* data, size_t size) {
  internal::ReplacingFile out(path);
  return out.write(data, size) && out.commit();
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
