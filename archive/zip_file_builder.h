// Writes one ZIP file from files on disk: each member named after its file's last path
// component, deflated at level 6, with external attributes from its file's mode, no comment
// and no folder entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tcask {

// Creates the ZIP at `zipPath` (replacing a file there) from `count` paths, in order. 0 when
// every file was added and the archive completed; -1 otherwise. At the first file that cannot
// be added it stops, and the ZIP holds the members added before it.
int32_t writeZipFile(const char* zipPath, const char* const* paths, size_t count);

// What follows the last "/" or "\" after an optional drive prefix ("C:"); for a path made only
// of separators, its last separator.
std::string zipMemberName(const std::string& path);

// Bit 0 (read-only) when the owner may not write; the 16-bit mode in bits 16 to 31.
uint32_t zipExternalAttributes(uint32_t mode);

}  // namespace tcask
