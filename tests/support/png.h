// Reading PNG pictures back in tests (cairo's decoder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // premultiplied, row after row

  bool empty() const { return argb.empty(); }
  uint32_t at(int x, int y) const { return argb[size_t(y) * width + x]; }
  uint32_t rgb(int x, int y) const { return at(x, y) & 0xFFFFFF; }
  bool opaque(int x, int y) const { return (at(x, y) >> 24) == 0xFF; }
};

// Empty pixels when the bytes are not a PNG picture.
Pixels decodePng(const std::string& bytes);

// Whether every opaque pixel of the picture shows in the snapshot with its top-left corner at
// (x, y), give or take a pixel of rounding.
bool showsPicture(const Pixels& snapshot, const Pixels& picture, int x, int y);

}  // namespace testing_support
