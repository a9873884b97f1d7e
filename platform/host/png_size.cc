/*
 * Reads the width and height from the fixed header at the start of PNG bytes, without decoding the
 * image.
 */
#include "png_size.h"

#include <cstdint>

namespace host {
namespace {

uint32_t bigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // The four bytes are read most significant first: 00 00 01 00 gives 256.
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

bool pngSize(const std::string& bytes, int& width, int& height) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 ||
      bytes.compare(12, 4, "IHDR") != 0)
    return false;
  const uint32_t w = bigEndian(bytes, 16), h = bigEndian(bytes, 20);
  // Zero sizes are refused, and so is any size above 0x7FFFFFFF, so both values fit an int.
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  width = int(w);
  height = int(h);
  return true;
}

}  // namespace host
