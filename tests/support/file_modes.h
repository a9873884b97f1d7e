// A file's permission bits as a value that a failing assertion prints in octal (0640, where the
// plain number shows 416).
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <ostream>

namespace testing_support {

struct FileMode {
  explicit FileMode(mode_t mode) : bits(mode & 07777) {}
  bool operator==(const FileMode&) const = default;
  mode_t bits;
};

inline void PrintTo(FileMode mode, std::ostream* out) {
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", unsigned(mode.bits));
  *out << octal;
}

// The bits of the file or folder at `path` itself (a link is not followed); 0 where there is
// none.
inline FileMode permissionsOf(const std::filesystem::path& path) {
  struct stat info {};
  return FileMode(::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0);
}

}  // namespace testing_support
