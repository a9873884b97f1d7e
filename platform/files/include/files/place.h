// Where a file is read or replaced: an open folder and one name in it. Every step after the place
// is found works relative to the folder's descriptor, so it stays at the folder that was found
// (and checked), whatever is renamed meanwhile on the way to it.
#pragma once

#include <string>

#include "files/descriptor.h"

namespace files {

struct Place {
  Descriptor folder;  // opened by path only (O_PATH)
  std::string name;   // a name in it, without a separator
};

// The place `path` names for a write. A symbolic link there is followed, link after link, to
// where its target is or would be; in a folder that others may write, sticky or not, only a link
// of this user, of root or of the folder's owner is followed, so that another user's link there
// cannot turn a write onto this user's files (the system's own rule for sticky folders, where it
// protects links, kept for every shared folder). The folders on the way are taken as the system
// takes them. False with errno set: EACCES for a link that is not followed, ELOOP after 40
// links, EISDIR for a path that ends with a separator.
bool findPlace(const std::string& path, Place& place);

}  // namespace files
