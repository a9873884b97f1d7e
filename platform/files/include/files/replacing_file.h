// A file replaced whole: the new bytes go to a file beside the destination, with a short name of
// fixed length (".tc-" and eight hexadecimal digits, so a destination whose name is as long as
// the folder allows still gets one), renamed over it on commit; so the file at the destination is
// always either the old one, untouched, or the new one, whole.
//
// A replaced file keeps its mode, owner, group and access ACL: the new file takes the owner and
// group, then the ACL (none where the old file had none, whatever the folder's default ACL gave
// it), then the mode, which narrows the ACL's mask where the group changed. Where the group
// cannot be kept (a user outside it), the group gets no more than others have.
//
// An existing file that is not a regular file, that has no write bit (also for root), or that
// this process may not write, is left alone: the writer never opens. A writable file is written
// in place (same inode, owner, group, mode and ACL) where a new file could not keep what the old
// one has: where its owner cannot be kept (another user's or root's file shared with this user,
// who is not root), where its ACL cannot be read or given to a new file, and where no file can be
// made beside it (a full folder, or one that takes no new files, as a sticky folder of another
// user's or a folder the user may not write). In place, nothing is written before the whole of
// the new bytes is known: then the room for them is reserved first where the file system can
// (otherwise the old bytes stay and the write fails), and elsewhere the old bytes are read first
// and put back should the write fail part-way.
#pragma once

#include <cstddef>
#include <string>

#include "files/descriptor.h"
#include "files/place.h"

namespace files {

class ReplacingFile {
 public:
  // Who may use a file made where there was none: 0666 less the umask; 0600 whatever the umask
  // (for a file of secrets, which its writer must be able to write again); or 0666 less the umask
  // but always readable and writable by its owner (a working copy its maker reads back). Or the
  // owner's alone after every write: 0600 with no named ACL entry, also where a file was there,
  // whatever it allowed, before a byte is written; such a file must be this user's own (a file
  // of secrets that others may have been let read, as one moved in from a shared folder).
  enum class NewFileAccess { Everyone, OwnerOnly, EveryoneOwnerAlways, OwnerAloneAlways };

  // At `destination`, its links followed as findPlace does.
  explicit ReplacingFile(const std::string& destination,
                         NewFileAccess access = NewFileAccess::Everyone);
  // At a place found by the caller; with `onlyUsersOwn` an existing file must be this user's.
  ReplacingFile(Place place, NewFileAccess access, bool onlyUsersOwn);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the new file unless it was committed.
  ~ReplacingFile();

  bool isOpen() const { return file_.valid(); }
  bool write(const char* data, size_t size);
  // Flushes the bytes to the disk and renames the new file over the destination (in place:
  // writes them over the old ones and cuts the file after them).
  bool commit();
  // Why it could not be opened, written or committed: the system's text for the error, or "not
  // a regular file".
  const std::string& reason() const { return reason_; }

 private:
  void open(NewFileAccess access, bool onlyUsersOwn);
  Descriptor createBeside(mode_t mode);
  bool restoreOwnersBits(NewFileAccess access);
  bool writeInPlace();
  bool fail(int error);
  bool failNotRegular();

  Place place_;
  std::string partial_;  // the new file's name beside the destination; empty in place
  std::string pending_;  // the bytes to write in place
  Descriptor file_;
  bool failed_ = false;
  bool committed_ = false;
  std::string reason_;
};

// Writes `contents` as the whole file at `path` with a ReplacingFile. False with `reason`.
bool replaceFile(const std::string& path, const std::string& contents,
                 ReplacingFile::NewFileAccess access, std::string& reason);

}  // namespace files
