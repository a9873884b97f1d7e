/*
 * Finds the per-user data folder the XDG way and offers small file-system helpers around it.
 * userDataHome reads the environment again on every call, so the functions that use it follow
 * changes to XDG_DATA_HOME or HOME.
 */
#include "hdi/core/paths.h"

#include <sys/stat.h>

#include <cstdlib>

#include "files/own_path.h"
#include "files/private_folder.h"
#include "hdi/core/host_app.h"
#include "user_data.h"

namespace hdi::core {

namespace internal {

std::string userDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string folder;
  // XDG_DATA_HOME counts only when it is absolute; an empty or relative value falls back to
  // HOME/.local/share.
  if (xdg && *xdg == kPathSeparator) {
    folder = xdg;
  } else {
    const char* home = std::getenv("HOME");
    // With HOME unset or empty, the folder starts at the root.
    folder = std::string(home && *home ? home : "") + kPathSeparator + ".local" + kPathSeparator +
             "share";
  }
  while (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
  // Trailing separators have been stripped while keeping at least one character, so "/" stays "/"
  // and "/data//" becomes "/data".
  return folder;
}

bool inUserDataHome(const std::string& path) {
  return files::isAtOrBelow(userDataHome(), path);
}

}  // namespace internal

std::string userDataFolder(const std::string& name, bool create) {
  const std::string base = internal::userDataHome();
  // Base /home/u/.local/share with name app gives /home/u/.local/share/app.
  const std::string folder = base + kPathSeparator + name;
  // A new account may not have the data folder yet; it is made private, as XDG asks, and so is
  // the folder in it, which may come to hold secrets.
  if (create) files::openOwnFolder(base, folder, true, false);
  return folder;
}

bool isUsersOwnPath(const std::string& path, std::string& notOwn) {
  const files::OwnCheck check = files::checkOwnPath(internal::userDataHome(), path);
  // Any outcome other than NotOwn counts as the user's own; on NotOwn, `notOwn` receives the part
  // of the path the check reported.
  if (check.outcome != files::OwnCheck::Outcome::NotOwn) return true;
  notOwn = check.part;
  return false;
}

bool pathExists(const std::string& path) {
  // Trailing separators are dropped before stat, leaving a lone "/" intact.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == kPathSeparator) trimmed.pop_back();
  struct stat info {};
  return !trimmed.empty() && ::stat(trimmed.c_str(), &info) == 0;
}

bool makeFolder(const std::string& path, uint32_t permissions) {
  // Only permission bits pass the mask, so 0100755 becomes 0755; the process umask still applies
  // to mkdir.
  return !path.empty() && ::mkdir(path.c_str(), mode_t(permissions & 07777)) == 0;
}

bool makePrivateFolder(const std::string& path) {
  return files::makePrivateFolder(path);
}

}  // namespace hdi::core
