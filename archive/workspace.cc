#include "archive/workspace.h"

#include <sys/stat.h>

#include "hdi/core/host_app.h"

namespace tcask {

std::string workspaceFolder() {
  return hdi::core::HostApp::instance()->folderPath(kHostTemporaryFolder) + "b41x_tmp" +
         hdi::core::kPathSeparator;
}

std::string workspaceZipPath() {
  return hdi::core::HostApp::instance()->folderPath(kHostTemporaryFolder) + "b41x_tmp.zip";
}

bool pathPresent(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

bool createFolder(const std::string& path, unsigned permissions) {
  return ::mkdir(path.c_str(), mode_t(permissions)) == 0;
}

}  // namespace tcask
