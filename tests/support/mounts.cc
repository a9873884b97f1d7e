/*
 * Mounts a file system on a folder for the object's lifetime and detaches it at destruction,
 * keeping the `strerror` reason when mounting fails.
 */
#include "support/mounts.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

TemporaryMount::TemporaryMount(std::filesystem::path folder, const std::string& type,
                               const std::string& options)
    : folder_(std::move(folder)) {
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  // The type name also serves as the mount source; no mount flags are passed.
  mounted_ = ::mount(type.c_str(), folder_.c_str(), type.c_str(), 0, options.c_str()) == 0;
  if (!mounted_) refusal_ = "cannot mount " + type + " here: " + std::strerror(errno);
}

TemporaryMount::~TemporaryMount() {
  // `MNT_DETACH` lets the unmount go through even while files in it are still open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace testing_support
