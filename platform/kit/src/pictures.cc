/*
 * Picks the PNG resource for the interface's current look and hands its bytes and number to a
 * desktop object through the desktop suite. appearance reads dark mode and scale from that suite,
 * and showPicture and showPanelIcon pick a resource number from the ImageIDs and look it up as a
 * resource of type "PNGI". defaultPanelIcon draws a fallback icon with cairo for a panel that has
 * none.
 */
#include "pictures.h"

#include <cairo.h>

#include <cmath>

#include "hdi/core/resources.h"
#include "host_proxy.h"

namespace hdi::core::internal {
namespace {

constexpr char kPictureType[] = "PNGI";

// Does nothing for a zero object or a missing desktop suite; the bytes are set first, then the
// number.
void hand(uint64_t object, int number, const std::string& bytes) {
  const auto* desktop = host().desktop;
  if (!object || !desktop) return;
  desktop->setBytes(object, "image", bytes.data(), bytes.size());
  desktop->setNumber(object, "imageNumber", number);
}

std::string resourceBytes(int number) {
  // Number 0 is never looked up and gives empty bytes.
  const Resource* picture = number ? findResource(kPictureType, number) : nullptr;
  return picture ? std::string(reinterpret_cast<const char*>(picture->bytes), picture->size)
                 : std::string();
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  // Cairo's write callback: appends each chunk to the std::string passed as closure and always
  // reports success.
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Appearance appearance() {
  Appearance look;
  if (const auto* desktop = host().desktop) {
    look.dark = desktop->darkInterface() != 0;
    const double scale = desktop->scaleFactor();
    // Scales outside 1 to 4 read as 1x, so 0 or 5 gives 1.0; 1.25 passes through and ImageIDs then
    // maps it to its 1x entry.
    look.scale = scale >= 1 && scale <= 4 ? scale : 1.0;
  }
  return look;
}

void showPicture(uint64_t object, const ImageIDs& images) {
  const Appearance look = appearance();
  const int number = images.shownNumber(look.dark, look.scale);
  hand(object, number, resourceBytes(number));
}

void showPanelIcon(uint64_t panel, const ImageIDs& icon) {
  const Appearance look = appearance();
  // numberAt is used rather than shownNumber, so a panel with no icon at this scale gets the drawn
  // default, not the 1x icon.
  const int number = icon.numberAt(look.dark, look.scale);
  std::string bytes = resourceBytes(number);
  if (bytes.empty())
    hand(panel, 0, defaultPanelIcon(look));
  else
    hand(panel, number, bytes);
}

// A window with a title strip and two lines of content, in the interface's ink colour;
// 23 points square.
std::string defaultPanelIcon(const Appearance& look) {
  // Pixel side from 23 points: at 1.5x, lround(34.5) is 35, and the drawing is scaled by 35/23 so
  // the coordinates below stay in points.
  const int side = int(std::lround(23 * look.scale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, side / 23.0, side / 23.0);
  const double ink = look.dark ? 0.84 : 0.25;
  cairo_set_source_rgb(cr, ink, ink, ink);
  cairo_set_line_width(cr, 1.4);
  // The window outline, 16 by 14 points.
  cairo_rectangle(cr, 3.5, 4.5, 16, 14);
  cairo_stroke(cr);
  // The filled title strip, the top 3.5 points of the window.
  cairo_rectangle(cr, 3.5, 4.5, 16, 3.5);
  cairo_fill(cr);
  // Two content lines, both filled by the one cairo_fill below.
  cairo_rectangle(cr, 6, 11, 11, 1.4);
  cairo_rectangle(cr, 6, 14.5, 7, 1.4);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::string png;
  // The PNG bytes collect in `png` through appendBytes.
  cairo_surface_write_to_png_stream(surface, appendBytes, &png);
  cairo_surface_destroy(surface);
  return png;
}

}  // namespace hdi::core::internal
