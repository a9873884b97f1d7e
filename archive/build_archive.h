// Results of a build of the font archive.
#pragma once

#include "sdk/ai_types.h"

namespace tcask {

// Nothing could be archived: the document has no text frame, the workspace folder could not
// be made, a font file could not be copied, or the ZIP could not be written.
inline constexpr AIErr kOops = SP_FOURCC('o', 'o', 'p', 's');

// A ZIP holds at most this many font files.
inline constexpr size_t kMaximumArchivedFiles = 100;

}  // namespace tcask
