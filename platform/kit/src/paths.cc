#include "hdi/core/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Makes the missing folders of an absolute path, each the user's alone.
void makePrivateFolders(const std::string& path) {
  for (size_t end = path.find(kPathSeparator, 1); end != std::string::npos;
       end = path.find(kPathSeparator, end + 1))
    makePrivateFolder(path.substr(0, end));
  makePrivateFolder(path);
}

}  // namespace

std::string userDataFolder(const std::string& name, bool create) {
  std::string folder = dataHome();
  while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
  // A new account may not have the data folder yet; it is made private, as XDG asks, and so is
  // the folder in it, which may come to hold secrets.
  if (create && !pathExists(folder)) makePrivateFolders(folder);
  folder += kPathSeparator + name;
  if (create) makePrivateFolder(folder);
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

bool makePrivateFolder(const std::string& path) {
  if (path.empty() || ::mkdir(path.c_str(), 0700) != 0) return false;
  // The umask may have taken the owner's own bits; only the folder just made is set, never one
  // put in its place meanwhile.
  const int made = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (made >= 0 && ::fchmod(made, 0700) != 0) {
    // Left as the umask made it.
  }
  if (made >= 0) ::close(made);
  return true;
}

}  // namespace hdi::core
