#include "files/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/descriptor.h"

namespace files {

bool makePrivateFolderAt(int folder, const std::string& name) {
  if (::mkdirat(folder, name.c_str(), 0700) != 0) return false;
  // Only the folder just made is set, never one put in its place meanwhile: a descriptor opened
  // by path only needs no right to read the folder, and its mode is set through the system's
  // name for that descriptor, as fchmodat does for a name it must not follow.
  Descriptor made(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
  if (!made.valid()) return false;
  return ::chmod(("/proc/self/fd/" + std::to_string(made.get())).c_str(), 0700) == 0 ||
         ::fchmodat(folder, name.c_str(), 0700, AT_SYMLINK_NOFOLLOW) == 0;
}

bool makePrivateFolder(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.rfind('/');
  const std::string parent = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : trimmed.substr(0, slash);
  const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  if (name.empty() || name == "/") {
    errno = EEXIST;
    return false;
  }
  Descriptor folder(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return folder.valid() && makePrivateFolderAt(folder.get(), name);
}

}  // namespace files
