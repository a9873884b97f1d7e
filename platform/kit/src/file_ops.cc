#include "hdi/core/file_ops.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "files/replacing_file.h"

namespace hdi::core {
namespace {

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// What an error of looking up the source says: it is not there, or it is there and failed.
CopyResult sourceFault(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP ? CopyResult::SourceMissing
                                                               : CopyResult::Failed;
}

constexpr char kInfoSuffix[] = ".trashinfo";

// A trash folder (with "files" and "info" in it), the folder from which the relative paths of
// its info files start (empty where they are absolute), and the path of the item as its info
// files give it.
struct Trash {
  std::string folder;
  std::string top;
  std::string item;
};

// A folder itself, not a link to one.
bool realFolder(const std::string& path, struct stat& status) {
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Whether a part of a trash that is not there passes. GLib makes what is missing, as this user,
// before it trashes: judged before a trash, a part that GLib will make is the user's own.
enum class Missing { Refused, MadeByGLib };

// A folder itself, not a link, this user's where `owned`.
bool trashFolder(const std::string& path, bool owned, Missing missing) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return missing == Missing::MadeByGLib && errno == ENOENT;
  return S_ISDIR(status.st_mode) && (!owned || status.st_uid == ::geteuid());
}

// A trash that only this user can have filled: a folder of this user's, not a link, whose
// "files" and "info" are no links either. Any other may have been laid out by someone else to
// point the clean-up at the user's own files, or to take in what the user deletes.
bool ownTrash(const std::string& folder, Missing missing = Missing::Refused) {
  return trashFolder(folder, true, missing) && trashFolder(folder + "/files", false, missing) &&
         trashFolder(folder + "/info", false, missing);
}

// The topmost folder of the mount that holds `folder`.
std::string mountTop(std::string folder) {
  struct stat here {};
  if (::stat(folder.c_str(), &here) != 0) return {};
  while (folder != "/") {
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    struct stat above {};
    if (::stat(parent.c_str(), &above) != 0 || above.st_dev != here.st_dev) break;
    folder = parent;
  }
  return folder;
}

// The home trash as a folder: the folder itself, or the one that a link of the user's own in its
// place names (GLib trashes through such a link). Empty where that is no trash of the user's.
std::string homeTrash(Missing missing = Missing::Refused) {
  const std::string home = std::string(g_get_user_data_dir()) + "/Trash";
  struct stat status {};
  if (::lstat(home.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
    return ownTrash(home, missing) ? home : std::string();
  if (status.st_uid != ::geteuid()) return {};
  std::error_code error;
  const std::filesystem::path linked = std::filesystem::read_symlink(home, error);
  if (error) return {};
  // One link only: what it names must be the folder itself.
  const std::string folder =
      (linked.is_absolute() ? linked : std::filesystem::path(home).parent_path() / linked).string();
  return ownTrash(folder, missing) ? folder : std::string();
}

// Where GLib puts what lies on another mount than the home folder: a trash at the top of the
// mount that holds the item's folder, with its links resolved. `base` is that top ("" for the
// root), `item` the item's path under the resolved folder.
struct MountPlace {
  std::string top;
  std::string base;
  std::string item;
};

std::optional<MountPlace> mountPlace(const std::string& path) {
  const std::filesystem::path item(path);
  char* resolved = ::realpath(item.parent_path().c_str(), nullptr);
  if (!resolved) return std::nullopt;
  const std::string folder = resolved;
  std::free(resolved);
  const std::string top = mountTop(folder);
  if (top.empty()) return std::nullopt;
  return MountPlace{top, top == "/" ? "" : top,
                    (folder == "/" ? "" : folder) + "/" + item.filename().string()};
}

// Whether the mount whose top is `base` has a shared .Trash that GLib and the clean-up use: a
// folder, no link, with the sticky bit, which keeps others from replacing the user's folder in it.
bool sharedTrash(const std::string& base) {
  struct stat status {};
  return realFolder(base + "/.Trash", status) && (status.st_mode & S_ISVTX);
}

// The trashes a copy of `path` may have gone to: the user's own, and those at the top of the
// mount that holds it. Only those that are this user's own.
std::vector<Trash> trashesFor(const std::string& path) {
  std::vector<Trash> trashes;
  const std::string home = homeTrash();
  if (!home.empty()) trashes.push_back({home, {}, path});
  const auto place = mountPlace(path);
  if (!place) return trashes;
  const std::string user = std::to_string(::geteuid());
  if (sharedTrash(place->base) && ownTrash(place->base + "/.Trash/" + user))
    trashes.push_back({place->base + "/.Trash/" + user, place->top, place->item});
  if (ownTrash(place->base + "/.Trash-" + user))
    trashes.push_back({place->base + "/.Trash-" + user, place->top, place->item});
  return trashes;
}

// The trash GLib takes at the top of a mount: the user's folder in a shared .Trash where it is a
// folder of the user's (no link) or can be made there; else .Trash-UID.
std::string mountTrashOfGLib(const std::string& base) {
  const std::string user = std::to_string(::geteuid());
  if (sharedTrash(base)) {
    const std::string shared = base + "/.Trash";
    const std::string folder = shared + "/" + user;
    struct stat status {};
    const bool taken = ::lstat(folder.c_str(), &status) == 0
                           ? S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
                           : ::faccessat(AT_FDCWD, shared.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    if (taken) return folder;
  }
  return base + "/.Trash-" + user;
}

// Whether the trash GLib would put `item` in, chosen as GLib chooses it, is one the clean-up
// looks in (trashesFor), checked as it checks. GLib takes the home trash for an item on the home
// folder's file system (a folder judged by itself, anything else by the folder it lies in),
// else the trash at the top of the item's mount. Where the home trash is not there yet, GLib
// makes it, with the folders above it, as this user: it is the user's own and is taken.
bool goesToOwnTrash(const std::string& item) {
  struct stat at {};
  struct stat home {};
  if (::lstat(item.c_str(), &at) != 0 || ::stat(g_get_home_dir(), &home) != 0) return false;
  if (!S_ISDIR(at.st_mode) && ::lstat(std::filesystem::path(item).parent_path().c_str(), &at) != 0)
    return false;
  if (at.st_dev == home.st_dev) return !homeTrash(Missing::MadeByGLib).empty();
  const auto place = mountPlace(item);
  return place && ownTrash(mountTrashOfGLib(place->base), Missing::MadeByGLib);
}

// The path an info file says its item had before it went to the trash; empty when unreadable.
std::string originalPath(const std::string& infoFile, const std::string& top) {
  std::string original;
  GKeyFile* keys = g_key_file_new();
  if (g_key_file_load_from_file(keys, infoFile.c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* escaped = g_key_file_get_string(keys, "Trash Info", "Path", nullptr);
    gchar* path = escaped ? g_uri_unescape_string(escaped, nullptr) : nullptr;
    if (path && path[0] == '/')
      original = path;
    else if (path && !top.empty())
      original = (top == "/" ? "" : top) + "/" + path;
    g_free(path);
    g_free(escaped);
  }
  g_key_file_free(keys);
  return original;
}

// Whether `infoName` can be the info file GLib wrote for a copy of an item named `name`: the
// name itself, or, where that was taken, the name up to its first dot, "." and a number, then
// the rest ("b41x_tmp.2.zip", "b41x_tmp.2").
bool infoOfACopy(std::string_view infoName, std::string_view name) {
  if (!infoName.ends_with(kInfoSuffix)) return false;
  infoName.remove_suffix(sizeof kInfoSuffix - 1);
  if (infoName == name) return true;
  const std::string_view stem = name.substr(0, name.find('.'));
  const std::string_view rest = name.substr(stem.size());
  if (infoName.size() < stem.size() + 2 + rest.size() || !infoName.starts_with(stem) ||
      !infoName.ends_with(rest))
    return false;
  const std::string_view number =
      infoName.substr(stem.size(), infoName.size() - stem.size() - rest.size());
  return number[0] == '.' &&
         std::all_of(number.begin() + 1, number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes for good what the trash holds of `path`. A copy is known by the path its info file
// records, never by its name alone: GLib numbers it after whatever else the trash holds. The
// info folder is listed whole, since numbers leave gaps as copies go, but only the info files
// with a name the trash can have given a copy of the item are opened.
void removeTrashedCopies(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  // "/" has no name, and "" would name "files" itself.
  if (name.empty()) return;
  for (const Trash& trash : trashesFor(path)) {
    const std::string info = trash.folder + "/info";
    std::vector<std::string> copies;
    if (GDir* folder = g_dir_open(info.c_str(), 0, nullptr)) {
      while (const char* entry = g_dir_read_name(folder)) {
        const std::string infoName = entry;
        if (!infoOfACopy(infoName, name)) continue;
        struct stat status {};
        // Only regular files are read: opening a pipe would wait.
        if (::lstat((info + "/" + infoName).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            originalPath(info + "/" + infoName, trash.top) == trash.item)
          copies.push_back(infoName.substr(0, infoName.size() - (sizeof kInfoSuffix - 1)));
      }
      g_dir_close(folder);
    }
    for (const auto& copy : copies) {
      // An item that is a link goes itself; remove_all never follows one.
      std::error_code error;
      std::filesystem::remove_all(trash.folder + "/files/" + copy, error);
      if (!error) std::filesystem::remove(info + "/" + copy + kInfoSuffix, error);
    }
  }
}

bool moveToTrash(GFile* file) {
  GError* error = nullptr;
  const bool trashed = g_file_trash(file, nullptr, &error);
  if (error) g_error_free(error);
  return trashed;
}

bool nothingAt(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

}  // namespace

CopyResult copyFile(const std::string& source, const std::string& destination) {
  // The type is checked before the source is opened: opening a pipe or a device can block.
  struct stat status {};
  if (::stat(source.c_str(), &status) != 0) return sourceFault(errno);
  if (!S_ISREG(status.st_mode)) return CopyResult::SourceMissing;
  // Non-blocking all the same, for a file swapped for a pipe in between.
  Descriptor in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (in.get() < 0) return sourceFault(errno);
  if (::fstat(in.get(), &status) != 0) return CopyResult::Failed;
  if (!S_ISREG(status.st_mode)) return CopyResult::SourceMissing;
  // The copy is made beside the destination and renamed over it, so a failed copy never
  // leaves a half-written file there, and copying a file onto itself keeps it whole.
  using Access = files::ReplacingFile::NewFileAccess;
  files::ReplacingFile out(destination, Access::EveryoneOwnerAlways);
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || !out.write(buffer.data(), size_t(got))) return CopyResult::Failed;
    if (got == 0) return out.commit() ? CopyResult::Copied : CopyResult::Failed;
  }
}

bool isRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool writeFile(const std::string& path, const char* data, size_t size) {
  files::ReplacingFile out(path);
  return out.write(data, size) && out.commit();
}

bool deletePath(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  // GLib's own form of the path (no trailing separator), as the trash records it.
  gchar* canonical = g_file_get_path(file);
  const std::string item = canonical ? canonical : path;
  g_free(canonical);
  bool gone = false;
  if (!nothingAt(item)) {
    removeTrashedCopies(item);
    if (goesToOwnTrash(item) && moveToTrash(file)) {
      gone = true;
    } else {
      // No trash that is the user's own, or one that refuses the item, whatever the reason: it
      // goes at once, as on a volume without a bin; remove_all follows no link.
      std::error_code error;
      std::filesystem::remove_all(item, error);
      gone = nothingAt(item);
    }
  }
  g_object_unref(file);
  return gone;
}

}  // namespace hdi::core
