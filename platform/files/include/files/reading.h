// Reading a whole file that may be anything a person put there: a named pipe or a device is never
// opened to wait on, so no read blocks.
#pragma once

#include <string>

namespace files {

enum class ReadOutcome { Read, Missing, NotRegular, Failed };

// Reads the whole regular file at `path` (links followed). For any other outcome `reason` says
// why (the system's text for the error, or "not a regular file") and `contents` is left as it was.
ReadOutcome readRegularFile(const std::string& path, std::string& contents, std::string& reason);

}  // namespace files
