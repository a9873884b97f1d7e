#include "hdi/core/file_ops.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "replacing_file.h"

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

// A trash that only this user can have filled: a folder of this user's, not a link, whose
// "files" and "info" are no links either. Any other may have been laid out by someone else to
// point the clean-up at the user's own files.
bool ownTrash(const std::string& folder) {
  struct stat status {};
  return realFolder(folder, status) && status.st_uid == ::geteuid() &&
         realFolder(folder + "/files", status) && realFolder(folder + "/info", status);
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
std::string homeTrash() {
  const std::string home = std::string(g_get_user_data_dir()) + "/Trash";
  struct stat status {};
  if (::lstat(home.c_str(), &status) != 0) return {};
  if (!S_ISLNK(status.st_mode)) return ownTrash(home) ? home : std::string();
  if (status.st_uid != ::geteuid()) return {};
  std::error_code error;
  const std::filesystem::path linked = std::filesystem::read_symlink(home, error);
  if (error) return {};
  // One link only: what it names must be the folder itself.
  const std::string folder =
      (linked.is_absolute() ? linked : std::filesystem::path(home).parent_path() / linked).string();
  return ownTrash(folder) ? folder : std::string();
}

// The trashes a copy of `path` may have gone to: the user's own, and those at the top of the
// mount that holds it (where GLib puts what lies on another mount than the home folder, under
// the path with its links resolved). Only those that are this user's own.
std::vector<Trash> trashesFor(const std::string& path) {
  std::vector<Trash> trashes;
  const std::string home = homeTrash();
  if (!home.empty()) trashes.push_back({home, {}, path});
  const std::filesystem::path item(path);
  char* resolved = ::realpath(item.parent_path().c_str(), nullptr);
  if (!resolved) return trashes;
  const std::string folder = resolved;
  std::free(resolved);
  const std::string top = mountTop(folder);
  if (top.empty()) return trashes;
  const std::string base = top == "/" ? "" : top;
  const std::string original = (folder == "/" ? "" : folder) + "/" + item.filename().string();
  const std::string user = std::to_string(::geteuid());
  // A shared .Trash is trusted only with the sticky bit, which keeps others from replacing
  // the user's folder in it.
  struct stat shared {};
  if (realFolder(base + "/.Trash", shared) && (shared.st_mode & S_ISVTX) &&
      ownTrash(base + "/.Trash/" + user))
    trashes.push_back({base + "/.Trash/" + user, top, original});
  if (ownTrash(base + "/.Trash-" + user))
    trashes.push_back({base + "/.Trash-" + user, top, original});
  return trashes;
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

// Removes for good what the trash holds of `path`. A copy is known by the path its info file
// records, never by its name: GLib names it after whatever else the trash holds.
void removeTrashedCopies(const std::string& path) {
  // GLib keeps a copy's name up to its first dot ("b41x_tmp.2.zip"), so no other info file can
  // be the item's: only these are opened, and a full trash costs no more.
  const std::string name = std::filesystem::path(path).filename().string();
  const std::string stem = name.substr(0, name.find('.'));
  for (const Trash& trash : trashesFor(path)) {
    const std::string info = trash.folder + "/info";
    std::vector<std::string> copies;
    if (GDir* folder = g_dir_open(info.c_str(), 0, nullptr)) {
      while (const char* entry = g_dir_read_name(folder)) {
        const std::string infoName = entry;
        if (!infoName.starts_with(stem) || !infoName.ends_with(kInfoSuffix)) continue;
        const std::string copy = infoName.substr(0, infoName.size() - (sizeof kInfoSuffix - 1));
        // "", "." and ".." would name "files" itself or the trash.
        if (copy.empty() || copy == "." || copy == "..") continue;
        struct stat status {};
        // Only regular files are read: opening a pipe would wait.
        if (::lstat((info + "/" + infoName).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            originalPath(info + "/" + infoName, trash.top) == trash.item)
          copies.push_back(copy);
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
  internal::ReplacingFile out(destination);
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
  internal::ReplacingFile out(path);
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
    if (moveToTrash(file)) {
      gone = true;
    } else {
      // The trash refused it, whatever the reason: it goes at once, as on a volume without a bin.
      std::error_code error;
      std::filesystem::remove_all(item, error);
      gone = nothingAt(item);
    }
  }
  g_object_unref(file);
  return gone;
}

}  // namespace hdi::core
