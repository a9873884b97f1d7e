#include "archive/zip_file_builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace tcask {
namespace {

constexpr int kDeflateLevel = 6;

// libzip reads a member's file only when the archive is completed, so whatever would make
// that fail is checked while the file is added: a regular file that can be opened.
bool readableRegularFile(const char* path, struct stat& status) {
  if (::stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool addMember(zip_t* archive, const char* path) {
  struct stat status {};
  if (!path || !readableRegularFile(path, status)) return false;
  zip_source_t* source = zip_source_file(archive, path, 0, -1);
  if (!source) return false;
  const zip_int64_t index =
      zip_file_add(archive, zipMemberName(path).c_str(), source, ZIP_FL_ENC_GUESS);
  if (index < 0) {
    zip_source_free(source);
    return false;
  }
  return zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel) ==
             0 &&
         zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                          zipExternalAttributes(status.st_mode)) == 0;
}

// libzip leaves no file for an archive without members; a ZIP of none is its end record.
bool writeEmptyZip(const char* zipPath) {
  static const unsigned char endRecord[22] = {0x50, 0x4B, 0x05, 0x06};
  const int fd = ::open(zipPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = ::write(fd, endRecord, sizeof endRecord) == ssize_t(sizeof endRecord);
  return ::close(fd) == 0 && written;
}

}  // namespace

std::string zipMemberName(const std::string& path) {
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  const std::string rest = drive ? path.substr(2) : path;
  const size_t separator = rest.find_last_of("/\\");
  if (separator == std::string::npos) return rest;
  const std::string name = rest.substr(separator + 1);
  if (name.empty() && rest.find_first_not_of("/\\") == std::string::npos)
    return rest.substr(separator);
  return name;
}

uint32_t zipExternalAttributes(uint32_t mode) {
  return ((mode & 0xFFFFu) << 16) | ((mode & S_IWUSR) ? 0u : 1u);
}

int32_t writeZipFile(const char* zipPath, const char* const* paths, size_t count) {
  if (!zipPath || !*zipPath) return -1;
  // The file is made (or emptied) at once, so a place that cannot be written fails here. It is
  // read back at once, so its owner may read and write it whatever the umask took.
  const int fd = ::open(zipPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const bool usable = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  if (!usable) return -1;
  int error = 0;
  zip_t* archive = zip_open(zipPath, ZIP_TRUNCATE, &error);
  if (!archive) return -1;

  size_t added = 0;
  while (added < count && addMember(archive, paths ? paths[added] : nullptr)) ++added;

  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return -1;
  }
  if (added == 0 && !writeEmptyZip(zipPath)) return -1;
  return added == count ? 0 : -1;
}

}  // namespace tcask
