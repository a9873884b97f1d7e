#include "files/reading.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "files/descriptor.h"
#include "internal.h"

namespace files {

ReadOutcome readRegularFile(const std::string& path, std::string& contents, std::string& reason) {
  const auto failed = [&](int error) {
    reason = std::strerror(error);
    return error == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return failed(errno);
  // The type is checked before opening, and again once open, in case it was swapped meanwhile;
  // not blocking, so a pipe swapped in is not waited on either.
  Descriptor in;
  if (S_ISREG(info.st_mode))
    in.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (S_ISREG(info.st_mode) && !in.valid()) return failed(errno);
  if (!in.valid() || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = "not a regular file";
    return ReadOutcome::NotRegular;
  }
  std::string read;
  if (!internal::readAll(in.get(), read)) return failed(errno);
  contents = std::move(read);
  return ReadOutcome::Read;
}

}  // namespace files
