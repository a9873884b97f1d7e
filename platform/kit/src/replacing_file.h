// The kit's writes (writeFile, copyFile, the preference store's save) replace files through the
// shared file library, as the host's do.
#pragma once

#include "files/replacing_file.h"

namespace hdi::core::internal {

using files::ReplacingFile;

}  // namespace hdi::core::internal
