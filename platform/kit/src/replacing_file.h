// A new file written beside its destination and renamed over it on commit, so the file at the
// destination is always either the old one, untouched, or the new one, whole.
//
// A symlink at the destination is written through (in a folder others may write, sticky or
// not, only a link of this user or of the folder's owner): its final target is the file
// replaced. A replaced file keeps its mode and access ACL (and its owner and group, where the
// system lets it; where the group cannot be kept, the group gets no more than others have). An
// existing file that is not a regular file, that has no write bit, or that this process may not
// write, is left alone: the new file never opens. When no file can be made beside an existing
// writable file (a full folder, one that takes no new files), or none that takes its ACL, that
// file is written in place instead, on commit: once there is room for the new bytes where the
// file system can reserve it, and elsewhere with the old bytes kept to put back should the
// write fail.
#pragma once

#include <cstddef>
#include <string>

namespace hdi::core::internal {

class ReplacingFile {
 public:
  // Who may read and write a file made where there was none, before the umask is applied.
  enum class NewFileAccess { Everyone, OwnerOnly };  // 0666, 0600

  explicit ReplacingFile(const std::string& destination,
                         NewFileAccess access = NewFileAccess::Everyone);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the new file unless it was committed.
  ~ReplacingFile();

  bool isOpen() const { return fd_ >= 0; }
  bool write(const char* data, size_t size);
  // Flushes the bytes to the disk and renames the new file over the destination (or, in place,
  // writes them over the old ones and cuts the file after them).
  bool commit();

 private:
  bool writeInPlace();

  std::string target_;   // the destination with its links followed
  std::string partial_;  // the file beside it; empty while writing in place
  std::string pending_;  // the bytes to write in place
  int fd_ = -1;
  bool failed_ = false;
  bool committed_ = false;
};

}  // namespace hdi::core::internal
