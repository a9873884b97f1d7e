/*
 * Decodes PNG bytes with cairo's stream reader and looks for a decoded picture inside a snapshot.
 * Reader hands the input string to cairo's read callback piece by piece. decodePng copies each row
 * into Pixels, and sets full alpha where the format has none. showsPicture compares only the
 * picture's opaque pixels, at nine corners around the one it is given.
 */
#include "support/png.h"

#include <cairo.h>

#include <cstring>

namespace testing_support {
namespace {

struct Reader {
  const std::string& bytes;
  size_t at = 0;
};

cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<Reader*>(closure);
  // A read past the end is refused rather than partly filled. Cairo then gives an error status,
  // and decodePng returns empty pixels. `at` never passes the size, so the subtraction cannot
  // wrap.
  if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Pixels decodePng(const std::string& bytes) {
  Reader reader{bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(read, &reader);
  Pixels pixels;
  // When decoding fails the surface is still destroyed below, and the empty Pixels are returned.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    pixels.width = cairo_image_surface_get_width(surface);
    pixels.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    pixels.argb.resize(size_t(pixels.width) * pixels.height);
    for (int y = 0; y < pixels.height; ++y) {
      // Rows lie stride bytes apart, and stride may exceed width times four, so each row is
      // addressed on its own.
      const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
      // The top byte is unused when there is no alpha. It is set to 0xFF so that every pixel
      // counts as opaque in showsPicture.
      for (int x = 0; x < pixels.width; ++x)
        pixels.argb[size_t(y) * pixels.width + x] = hasAlpha ? row[x] : row[x] | 0xFF000000;
    }
  }
  cairo_surface_destroy(surface);
  return pixels;
}

bool showsPicture(const Pixels& snapshot, const Pixels& picture, int x, int y) {
  if (picture.empty()) return false;
  // Tries corners from (x-1, y-1) to (x+1, y+1) and accepts the first where every opaque pixel
  // matches.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      bool all = true;
      for (int py = 0; all && py < picture.height; ++py)
        for (int px = 0; all && px < picture.width; ++px) {
          const int sx = x + dx + px, sy = y + dy + py;
          // Pixels that are not fully opaque are not compared.
          if (!picture.opaque(px, py)) continue;
          // A picture pixel that falls outside the snapshot rules out this offset.
          all = sx >= 0 && sy >= 0 && sx < snapshot.width && sy < snapshot.height &&
                snapshot.rgb(sx, sy) == picture.rgb(px, py);
        }
      if (all) return true;
    }
  return false;
}

}  // namespace testing_support
