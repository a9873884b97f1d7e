// Writing a whole file so that a failure never loses the file that was there.
#pragma once

#include <string>

namespace hdi::core::internal {

// Writes `bytes` to a new file in the folder of `path` and renames it over `path`. False when
// any step fails; the file at `path` is then as it was and the new file is gone.
bool replaceFile(const std::string& path, const std::string& bytes);

}  // namespace hdi::core::internal
