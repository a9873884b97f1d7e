// Files and folders of the user: the per-user application-data folder and whether a path in it is
// the user's own, whether a path exists, making a folder. Paths are UTF-8 texts joined with
// kPathSeparator (host_app.h).
#pragma once

#include <cstdint>
#include <string>

namespace hdi::core {

// The user's local application-data folder ($XDG_DATA_HOME, or ~/.local/share), the separator
// and `name`. With `create`, tries to make that folder (and a missing application-data folder)
// the user's alone, as makePrivateFolder does, but only along the user's own path (see
// isUsersOwnPath), and does not say whether it could.
std::string userDataFolder(const std::string& name, bool create);

// Whether `path`, in the user's application-data folder, is on the user's own way: the data
// folder, every folder below it, every link followed and the file are the user's own, and the
// folders above the data folder the user's or root's (a part that is missing yet counts, as the
// user would make it). False, with `notOwn` naming the first part that is not, where another
// user could read or change what is kept there. The preference store reads and writes a file in
// the data folder only along such a path, and neither reads nor writes it elsewhere.
bool isUsersOwnPath(const std::string& path, std::string& notOwn);

// Whether a file or folder exists at `path`; trailing separators are ignored.
bool pathExists(const std::string& path);

// Makes one folder with POSIX permission bits (less the process's umask, as for any new file).
// False when it could not be made: it exists already, its parent is missing, or access is
// refused.
bool makeFolder(const std::string& path, uint32_t permissions);

// Makes one folder that only its owner may read, write or enter (0700), whatever the umask (even
// one that takes the owner's right to read it); a folder that is there already keeps its mode.
// False as for makeFolder.
bool makePrivateFolder(const std::string& path);

}  // namespace hdi::core
