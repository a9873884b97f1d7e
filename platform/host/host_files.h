// Reading and replacing the host's own files (documents, the font catalogue, the host
// preferences). Files come from people and may be anything: a named pipe or a device is never
// opened, so no read blocks, and a file is replaced only as its owner left it writable.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace host {

enum class ReadOutcome { Read, Missing, NotRegular, Failed };

// Reads a whole regular file. For any other outcome `reason` says why (strerror's text, or
// "not a regular file") and `contents` is left as it was.
ReadOutcome readRegularFile(const std::filesystem::path& file, std::string& contents,
                            std::string& reason);

// Makes `folder` and whatever is missing on the way to it, each the user's alone (0700) whatever
// the umask took from it, as the XDG base directories ask. A folder that was there already, or a
// link to one, is left as its owner has it.
void makeOwnFolders(const std::filesystem::path& folder);

// Replaces the contents of `file`: through a symlink to its target (in a folder others may
// write, sticky or not, only a link of this user or of the folder's owner), by a temporary file
// beside the target renamed over it, keeping the mode, access ACL, owner and group the target
// had, where it may (where the group cannot be kept, the group gets no more than others have;
// `newFileMode`, less the umask, for a file that did not exist). A target that is not a writable
// regular file, or has no write bit, is left alone. Where no temporary file can be made beside a
// writable target, or none that takes its ACL, the target is written in place: once there is
// room for the new contents where the file system can reserve it, and elsewhere with the old
// contents kept to put back should the write fail. False with `reason` on failure.
bool replaceFile(const std::filesystem::path& file, const std::string& contents, mode_t newFileMode,
                 std::string& reason);

}  // namespace host
