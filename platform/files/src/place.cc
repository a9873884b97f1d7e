/*
 * Resolves a path to an open folder and a name inside it, following symbolic links only in the
 * last name. The caller can then work on that name relative to the folder. A link's target is
 * split again, and a relative target is taken from the folder that held the link. After kMaxLinks
 * links the walk gives up with ELOOP.
 */
#include "files/place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "internal.h"

namespace files {
namespace {

// Whether `link`, in `folder`, is followed.
bool followedHere(const struct stat& link, const struct stat& folder) {
  // A link owned by the user or root is always followed. Any other link is followed only where
  // group and others may not write its folder, or where the folder's owner also owns the link.
  if (link.st_uid == ::geteuid() || link.st_uid == 0) return true;
  return !internal::othersMayWrite(folder) || folder.st_uid == link.st_uid;
}

}  // namespace

bool findPlace(const std::string& path, Place& place) {
  Descriptor from;  // where a link's relative target starts; none: the current folder
  std::string next = path;
  for (int links = 0; links <= internal::kMaxLinks; ++links) {
    // For example, "a/b/c" splits into "a/b" and "c", "/x" into "/" and "x", and "x" into "." and
    // "x".
    const size_t slash = next.rfind('/');
    const std::string folderPart = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : next.substr(0, slash);
    const std::string name = slash == std::string::npos ? next : next.substr(slash + 1);
    // A trailing slash, as in "dir/", leaves no name.
    if (name.empty()) {
      errno = EISDIR;
      return false;
    }
    Descriptor folder(::openat(from.valid() ? from.get() : AT_FDCWD, folderPart.c_str(),
                               O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat folderInfo {};
    if (!folder.valid() || ::fstat(folder.get(), &folderInfo) != 0) return false;
    Descriptor entry(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (entry.valid() && ::fstat(entry.get(), &info) != 0) return false;
    if (!entry.valid() && errno != ENOENT) return false;
    // A missing name also ends the walk, because the result is where a new file would be made.
    if (!entry.valid() || !S_ISLNK(info.st_mode)) {
      place.folder = std::move(folder);
      place.name = name;
      return true;
    }
    if (!followedHere(info, folderInfo)) {
      errno = EACCES;
      return false;
    }
    if (!internal::readLink(entry.get(), next)) return false;
    from = std::move(folder);
  }
  errno = ELOOP;
  return false;
}

}  // namespace files
