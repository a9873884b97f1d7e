// Where a build gathers its font files and writes its ZIP: the host's per-user temporary
// folder (folder code 1060), with the names "b41x_tmp" (a folder) and "b41x_tmp.zip".
#pragma once

#include <string>

namespace tcask {

inline constexpr int kHostTemporaryFolder = 1060;

// The workspace folder's path, ending with a separator, and the ZIP's path; both empty when
// the host's folder is not an absolute path.
std::string workspaceFolder();
std::string workspaceZipPath();

}  // namespace tcask
