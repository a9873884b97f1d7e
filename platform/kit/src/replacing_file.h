// A new file written beside its destination and renamed over it on commit, so the file at the
// destination is always either the old one, untouched, or the new one, whole.
#pragma once

#include <cstddef>
#include <string>

namespace hdi::core::internal {

class ReplacingFile {
 public:
  // Creates the new file beside `destination` (0666 less the umask).
  explicit ReplacingFile(const std::string& destination);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the new file unless it was committed.
  ~ReplacingFile();

  bool isOpen() const { return fd_ >= 0; }
  bool write(const char* data, size_t size);
  // Flushes the bytes to the disk and renames the new file over the destination.
  bool commit();

 private:
  std::string destination_;
  std::string partial_;
  int fd_ = -1;
  bool failed_ = false;
  bool committed_ = false;
};

}  // namespace hdi::core::internal
