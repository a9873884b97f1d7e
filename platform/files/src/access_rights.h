// Who may use a replaced file: its owner, group, access ACL and mode, read from the old file and
// given to the new one.
#pragma once

#include <sys/stat.h>

#include <string>

namespace files::internal {

// The file's access ACL as the system stores it: empty where it has none, or where its file
// system keeps none (ENOTSUP, as on a ramfs: there a new file loses nothing, so the file is
// still replaced by a rename). False, with errno set, when it cannot be read.
bool readAccessAcl(int fd, std::string& acl);

// The same for a file opened by path only (O_PATH), on which fgetxattr fails: read through the
// descriptor's /proc/self/fd entry, which leads to that very inode, not to what its path names
// now. False also where /proc is not there to read it by.
bool readAccessAclOfPathOnly(int fd, std::string& acl);

// Takes the file's access ACL away; also true where it has none or its file system keeps none.
bool removeAccessAcl(int fd);

// Gives the new file `fd` the old file's owner and group, then its access ACL (or none, where a
// folder's default ACL gave the new file one the old file lacked), then its mode: after the
// owner, since a change of owner clears the set-id bits, and after the ACL, since the mode sets
// the ACL's mask, which must give a group that could not be kept no more than others have. False
// where the new file cannot take what the old one has: its owner (only root may give a file
// away), its ACL or its mode. A group that cannot be kept is not a failure.
bool takeAccessRights(int fd, const struct stat& old, const std::string& acl);

}  // namespace files::internal
