// File helpers of the framework. Paths are UTF-8 text. Main thread.
#pragma once

#include <cstddef>
#include <string>

namespace hdi::core {

enum class CopyResult {
  Copied,         // the destination holds a full copy
  SourceMissing,  // the source is gone, or is not a regular file (it is then never opened)
  Failed,         // anything else: an unreadable source, a destination that cannot be written
};

// Copies the file at `source` to `destination`, replacing a file there. A copy that is not
// made leaves whatever was at the destination. A new copy is 0666 less the umask, but always
// readable and writable by its owner, who made it to use it.
CopyResult copyFile(const std::string& source, const std::string& destination);

// Whether `path` names a regular file (directly or through symbolic links): one that
// `copyFile` would copy.
bool isRegularFile(const std::string& path);

// Writes the bytes as the whole file at `path`, replacing a file there: the file is either the
// old one, untouched, or the new one, whole. A link there is written through (in a folder others
// may write, only the user's own, root's or the folder owner's), a replaced file keeps its mode,
// owner and access ACL (where its group cannot be kept, the group gets no more than others
// have), and a file this process may not write is left alone (false). Only where a new file
// beside a writable file could not keep what it has (its owner, its ACL) or cannot be made is it
// written in place: once there is room for the new bytes, or, where the file system cannot
// reserve room, with the old bytes read first and put back should the write fail part-way.
bool writeFile(const std::string& path, const char* data, size_t size);

// Moves the file or folder (with its contents) to the user's trash, without a question or a
// message; an earlier copy of the same path that is still in the trash (known by the path the
// trash records for it, whatever its name there) goes for good, so deleting the same path again
// and again does not fill the trash. Only trash folders that are the user's own take the item
// and are cleared so, and nothing goes through a link but the user's own link, in place of the
// home trash, to a folder of the user's. The only info files read are regular files named as the
// trash names the path's copies (its name, or the name up to its first dot, "." and a number,
// then the rest). Wherever the item would go to a trash that is not the user's own, or the trash
// refuses it, whatever the reason (a mount without a trash, a trash folder that cannot be made),
// it is deleted outright, as a volume without a bin does; a link is removed, never followed. True
// when nothing is left at the path; false when there was nothing or it could not be removed.
bool deletePath(const std::string& path);

}  // namespace hdi::core
