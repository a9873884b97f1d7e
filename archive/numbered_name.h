// The names under which files that share a name are all kept in the flat ZIP.
#pragma once

#include <string>

namespace tcask {

// The longest file name, in bytes, that the disks where ZIPs are opened take.
inline constexpr size_t kLongestFileName = 255;

// "Font 2.ttf" for the second file named "Font.ttf": the number goes before the extension. A name
// that would pass kLongestFileName bytes is shortened before the number, at a character boundary.
std::string numberedName(const std::string& name, int number);

}  // namespace tcask
