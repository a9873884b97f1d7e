// Folders only their owner may use.
#pragma once

#include <string>

namespace files {

// Makes one folder that only its owner may read, write or enter (0700), whatever the umask took
// from it: the mode is set on the folder just made through a descriptor opened by path only,
// which needs no right to read it (a umask of 0477 leaves the owner unable to). A folder that is
// there already keeps its mode. False, with errno set, where it could not be made (it exists,
// its parent is missing, access is refused) or its mode could not be set.
bool makePrivateFolder(const std::string& path);

// The same for the name `name` in the open folder `folder`.
bool makePrivateFolderAt(int folder, const std::string& name);

}  // namespace files
