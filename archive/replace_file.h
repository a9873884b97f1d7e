// Writing a whole file in place of another.
#pragma once

#include <cstddef>
#include <string>

namespace tcask {

// Writes the bytes to a new file beside `path` and renames it over `path`, so the file there
// is either the old one, untouched, or the new one, whole. False when it could not be written;
// nothing is left behind then.
bool replaceFile(const std::string& path, const char* data, size_t size);

}  // namespace tcask
