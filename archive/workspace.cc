#include "archive/workspace.h"

#include "hdi/core/host_app.h"

namespace tcask {

std::string workspaceFolder() {
  return hdi::core::HostApp::instance()->folderPath(kHostTemporaryFolder) + "b41x_tmp" +
         hdi::core::kPathSeparator;
}

std::string workspaceZipPath() {
  return hdi::core::HostApp::instance()->folderPath(kHostTemporaryFolder) + "b41x_tmp.zip";
}

}  // namespace tcask
