// File helpers of the framework. Paths are UTF-8 text. Main thread.
#pragma once

#include <cstddef>
#include <string>

namespace hdi::core {

// Copies the file at `source` to `destination`, replacing a file there. True when the
// destination holds a full copy; a failed copy leaves whatever was at the destination.
bool copyFile(const std::string& source, const std::string& destination);

// Writes the bytes as the whole file at `path`, replacing a file there. The file is either the
// old one, untouched, or the new one, whole: a failed write loses nothing.
bool writeFile(const std::string& path, const char* data, size_t size);

// Moves the file or folder (with its contents) to the user's trash, without a question or a
// message. False when it could not be moved; the path is then left as it was.
bool deletePath(const std::string& path);

}  // namespace hdi::core
