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

// Replaces the contents of `file`: through a symlink to its target (in a sticky folder anyone
// may write, only a link of this user or of the folder's owner), by a temporary file beside the
// target renamed over it, keeping the mode, owner and group the target had, where it may (where
// the group cannot be kept, the group gets no more than others have; `newFileMode`, less the
// umask, for a file that did not exist). A target that is not a writable regular file, or has
// no write bit, is left alone. Where no temporary file can be made beside a writable target,
// the target is written in place, once there is room for the new contents. False with `reason`
// on failure.
bool replaceFile(const std::filesystem::path& file, const std::string& contents, mode_t newFileMode,
                 std::string& reason);

}  // namespace host
