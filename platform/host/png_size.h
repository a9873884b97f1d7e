// The pixel size a PNG file declares in its header.
#pragma once

#include <string>

namespace host {

// False when the bytes do not begin with a PNG signature and its IHDR chunk.
bool pngSize(const std::string& bytes, int& width, int& height);

}  // namespace host
