// Files and folders of the user: the per-user application-data folder, whether a path exists,
// making a folder. Paths are UTF-8 texts joined with kPathSeparator (host_app.h).
#pragma once

#include <cstdint>
#include <string>

namespace hdi::core {

// The user's local application-data folder ($XDG_DATA_HOME, or ~/.local/share), the separator
// and `name`. With `create`, tries to make that folder (and a missing application-data folder)
// the user's alone, as makePrivateFolder does, and does not say whether it could.
std::string userDataFolder(const std::string& name, bool create);

// Whether a file or folder exists at `path`; trailing separators are ignored.
bool pathExists(const std::string& path);

// Makes one folder with POSIX permission bits (less the process's umask, as for any new file).
// False when it could not be made: it exists already, its parent is missing, or access is
// refused.
bool makeFolder(const std::string& path, uint32_t permissions);

// Makes one folder that only its owner may read, write or enter (0700), whatever the umask; a
// folder that is there already keeps its mode. False as for makeFolder.
bool makePrivateFolder(const std::string& path);

}  // namespace hdi::core
