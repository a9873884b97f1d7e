#include "archive/workspace.h"

#include <filesystem>

#include "hdi/core/host_app.h"

namespace tcask {
namespace {

// The host's temporary folder, or empty when it is not absolute: a relative one would put the
// workspace wherever the host happens to run, over whatever is there.
std::string temporaryFolder() {
  const std::string folder = hdi::core::HostApp::instance()->folderPath(kHostTemporaryFolder);
  return std::filesystem::path(folder).is_absolute() ? folder : std::string();
}

}  // namespace

std::string workspaceFolder() {
  const std::string folder = temporaryFolder();
  return folder.empty() ? folder : folder + "b41x_tmp" + hdi::core::kPathSeparator;
}

std::string workspaceZipPath() {
  const std::string folder = temporaryFolder();
  return folder.empty() ? folder : folder + "b41x_tmp.zip";
}

}  // namespace tcask
