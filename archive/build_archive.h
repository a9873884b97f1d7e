// Results of a build of the font archive.
#pragma once

#include "sdk/ai_types.h"

namespace tcask {

// Nothing could be archived: the workspace folder could not be made, a font file could not be
// copied, or the ZIP could not be written.
inline constexpr AIErr kOops = SP_FOURCC('o', 'o', 'p', 's');

// The document has no text frame, so there is nothing to archive: not a fault, and the record
// keeps only its password entries.
inline constexpr AIErr kNothingToArchive = SP_FOURCC('n', 'o', 'n', 'e');

// A ZIP holds at most this many font files.
inline constexpr size_t kMaximumArchivedFiles = 100;

}  // namespace tcask
