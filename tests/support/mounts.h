// A file system mounted for one test: a small tmpfs fills up as a full disk does, and GLib
// refuses to put anything from it in a trash; a ramfs gets a trash of its own at its top.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Mounts a file system of `type` ("tmpfs", "ramfs") with `options` ("size=64k") on `folder`,
// made if missing, for the life of the object; it is unmounted in every case. Mounting needs
// the right to (root here): when it is refused, `mounted()` is false and `refusal()` says why.
class TemporaryMount {
 public:
  TemporaryMount(std::filesystem::path folder, const std::string& type,
                 const std::string& options = "");
  ~TemporaryMount();
  TemporaryMount(const TemporaryMount&) = delete;
  TemporaryMount& operator=(const TemporaryMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& refusal() const { return refusal_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string refusal_;
};

}  // namespace testing_support
