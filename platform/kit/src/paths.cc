#include "hdi/core/paths.h"

#include <sys/stat.h>

#include <cstdlib>

#include "hdi/core/host_app.h"

namespace hdi::core {
namespace {

// An XDG folder is used only when set to an absolute path.
std::string dataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == kPathSeparator) return xdg;
  const char* home = std::getenv("HOME");
  std::string folder = home && *home ? home : "";
  return folder + kPathSeparator + ".local" + kPathSeparator + "share";
}

// Makes the missing folders of an absolute path, each with `permissions`.
void makeFolders(const std::string& path, uint32_t permissions) {
  for (size_t end = path.find(kPathSeparator, 1); end != std::string::npos;
       end = path.find(kPathSeparator, end + 1))
    makeFolder(path.substr(0, end), permissions);
  makeFolder(path, permissions);
}

}  // namespace

std::string userDataFolder(const std::string& name, bool create) {
  std::string folder = dataHome();
  while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
  // A new account may not have the data folder yet; it is made private, as XDG asks.
  if (create && !pathExists(folder)) makeFolders(folder, 0700);
  folder += kPathSeparator + name;
  if (create) makeFolder(folder, 0770);
  return folder;
}

bool pathExists(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == kPathSeparator) trimmed.pop_back();
  struct stat info {};
  return !trimmed.empty() && ::stat(trimmed.c_str(), &info) == 0;
}

bool makeFolder(const std::string& path, uint32_t permissions) {
  return !path.empty() && ::mkdir(path.c_str(), mode_t(permissions & 07777)) == 0;
}

}  // namespace hdi::core
