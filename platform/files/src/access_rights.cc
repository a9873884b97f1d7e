#include "access_rights.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace files::internal {
namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";

// The old file's mode for a new file of group `group`: where that is not the old group, whose
// members may be anyone, the group may do no more than others.
mode_t modeFor(const struct stat& old, gid_t group) {
  const mode_t mode = old.st_mode & 07777;
  return group == old.st_gid ? mode : (mode & ~S_IRWXG) | ((mode & S_IRWXO) << 3);
}

// The ACL as `get` (getxattr's way, for the access ACL) reads it.
bool readAcl(const std::function<ssize_t(void*, size_t)>& get, std::string& acl) {
  while (true) {
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return errno == ENODATA || errno == ENOTSUP;
    acl.resize(size_t(size));
    const ssize_t read = get(acl.data(), acl.size());
    if (read >= 0) {
      acl.resize(size_t(read));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
  }
}

}  // namespace

bool readAccessAcl(int fd, std::string& acl) {
  return readAcl(
      [fd](void* bytes, size_t size) { return ::fgetxattr(fd, kAccessAcl, bytes, size); }, acl);
}

bool readAccessAclOfPathOnly(int fd, std::string& acl) {
  const std::string entry = "/proc/self/fd/" + std::to_string(fd);
  return readAcl(
      [&entry](void* bytes, size_t size) {
        return ::getxattr(entry.c_str(), kAccessAcl, bytes, size);
      },
      acl);
}

bool removeAccessAcl(int fd) {
  return ::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP;
}

bool takeAccessRights(int fd, const struct stat& old, const std::string& acl) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    if (::fchown(fd, old.st_uid, gid_t(-1)) != 0) return false;
    if (::fchown(fd, uid_t(-1), old.st_gid) != 0) {
      // A group of which this user is no member: the mode below narrows the group's access.
    }
  }
  const bool aclTaken = acl.empty() ? removeAccessAcl(fd)
                                    : ::fsetxattr(fd, kAccessAcl, acl.data(), acl.size(), 0) == 0;
  struct stat made {};
  return aclTaken && ::fstat(fd, &made) == 0 && ::fchmod(fd, modeFor(old, made.st_gid)) == 0;
}

}  // namespace files::internal
