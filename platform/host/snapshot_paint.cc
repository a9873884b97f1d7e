/*
 * Drawing helpers for host snapshots, built on cairo in points: palettes turn 0xRRGGBB values into
 * 0–1 components, and boxes, text and pictures are drawn on the caller's context. PNG bytes pass
 * in and out through the in-memory reader and writer callbacks below. textLine and picture save
 * and restore the context, so a caller's clip, font and matrix survive them.
 */
#include "snapshot_paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace host::paint {
namespace {

// Each byte becomes a fraction of 255, so 0xFF gives 1.0 and 0x80 about 0.502.
Rgb hex(unsigned value) {
  return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

constexpr double kFontSize = 11;
constexpr double kMinimumFontSize = 8;

struct ByteReader {
  const std::string& bytes;
  size_t at = 0;
};

// at never exceeds size, so the subtraction cannot wrap; asking for more than remains returns a
// read error, which makes the decode fail rather than read past the end.
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<ByteReader*>(closure);
  if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(reader->bytes.data() + reader->at, length, data);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Splits on every newline: "a\nb" gives {"a","b"}, a trailing newline adds an empty last line, and
// empty text gives one empty line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(text.substr(start, end - start));
  out.push_back(text.substr(start));
  return out;
}

}  // namespace

// The initialisers follow Palette's field order, so reordering that struct's fields silently swaps
// colours; both palettes are built once on first use.
const Palette& palette(bool dark) {
  static const Palette light = {hex(0xECECEC), hex(0xD2D2D2), hex(0x202020), hex(0x1E1E1E),
                                hex(0xFAFAFA), hex(0x9C9C9C), hex(0xFFFFFF), hex(0x9A9A9A),
                                hex(0x2F6FD0), hex(0xFFFFFF), hex(0x7A7A7A), hex(0xD03030)};
  static const Palette night = {hex(0x323232), hex(0x242424), hex(0xE0E0E0), hex(0xE6E6E6),
                                hex(0x4A4A4A), hex(0x6E6E6E), hex(0x1E1E1E), hex(0x6A6A6A),
                                hex(0x3A7BE0), hex(0xFFFFFF), hex(0x9A9A9A), hex(0xF05050)};
  return dark ? night : light;
}

void setColor(cairo_t* cr, const Rgb& color) {
  cairo_set_source_rgb(cr, color.r, color.g, color.b);
}

Surface decodePng(const std::string& bytes) {
  ByteReader reader{bytes};
  Surface surface(cairo_image_surface_create_from_png_stream(readBytes, &reader),
                  cairo_surface_destroy);
  // cairo reports a bad stream through an error surface rather than null, so the status check
  // turns that into the null the header promises.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) surface.reset();
  return surface;
}

void roundedRect(cairo_t* cr, const Frame& f, double r) {
  // Clamping to half the shorter side keeps opposite arcs from overlapping: a 10 by 6 frame with
  // radius 5 uses 3.
  r = std::min({r, f.width / 2, f.height / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, f.x + f.width - r, f.y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, f.x + f.width - r, f.y + f.height - r, r, 0, M_PI / 2);
  cairo_arc(cr, f.x + r, f.y + f.height - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, f.x + r, f.y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void box(cairo_t* cr, const Frame& f, const Rgb& fill, const Rgb& border, double radius) {
  // The half-point inset puts the 1-point stroke on the frame's edge inside it, so neighbouring
  // boxes don't overlap; fill_preserve keeps the path for the stroke.
  roundedRect(cr, {f.x + 0.5, f.y + 0.5, f.width - 1, f.height - 1}, radius);
  setColor(cr, fill);
  cairo_fill_preserve(cr);
  setColor(cr, border);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void textLine(cairo_t* cr, const std::string& text, const Frame& f, Align align, bool bold,
              const Rgb& color) {
  if (text.empty() || f.width <= 0 || f.height <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, f.x, f.y, f.width, f.height);
  cairo_clip(cr);
  cairo_select_font_face(cr, "DejaVu Sans Condensed", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // Shrinking is proportional but floored at 8: a 100-point advance in a 50-point frame would want
  // 5.5, gets 8, and the clip cuts off the rest.
  if (extents.x_advance > f.width) {
    // Our font is wider than the host's; a smaller size keeps the whole text readable.
    cairo_set_font_size(cr, std::max(kMinimumFontSize, kFontSize * f.width / extents.x_advance));
    cairo_text_extents(cr, text.c_str(), &extents);
  }
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  double x = f.x;
  if (align == Align::Centre) x = f.x + (f.width - extents.x_advance) / 2;
  if (align == Align::Right) x = f.x + f.width - extents.x_advance;
  // Centres the ascent-to-descent band: a 16-point frame with ascent 10 and descent 3 puts the
  // baseline 11.5 below the top.
  const double baseline = f.y + (f.height + font.ascent - font.descent) / 2;
  setColor(cr, color);
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

void textBlock(cairo_t* cr, const std::string& text, const Frame& f, bool bold, const Rgb& color) {
  const double lineHeight = kFontSize + 3;
  const auto all = lines(text);
  // One line keeps the whole frame, so it is vertically centred rather than top-aligned.
  if (all.size() == 1) return textLine(cr, text, f, Align::Left, bold, color);
  for (size_t i = 0; i < all.size(); ++i) {
    const double top = f.y + i * lineHeight;
    // Lines are 14 points apart; in a 20-point frame the second line gets a 6-point slice and the
    // third is skipped.
    if (top >= f.y + f.height) break;
    textLine(cr, all[i], {f.x, top, f.width, std::min(lineHeight, f.y + f.height - top)},
             Align::Left, bold, color);
  }
}

void picture(cairo_t* cr, const std::string& bytes, const Frame& f, const Palette& colors) {
  Surface image = bytes.empty() ? Surface(nullptr, cairo_surface_destroy) : decodePng(bytes);
  if (!image) {
    setColor(cr, colors.missing);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, f.x + 0.5, f.y + 0.5, f.width - 1, f.height - 1);
    cairo_move_to(cr, f.x, f.y);
    cairo_line_to(cr, f.x + f.width, f.y + f.height);
    cairo_move_to(cr, f.x + f.width, f.y);
    cairo_line_to(cr, f.x, f.y + f.height);
    cairo_stroke(cr);
    return;
  }
  const double width = cairo_image_surface_get_width(image.get());
  const double height = cairo_image_surface_get_height(image.get());
  double centreX = f.x + f.width / 2, centreY = f.y + f.height / 2;
  cairo_user_to_device(cr, &centreX, &centreY);
  // Placement works in device pixels under the identity matrix, so the look's scale never
  // stretches the image; rounding avoids resampling, e.g. centre 100 and width 21 give left 90.
  const double left = std::round(centreX - width / 2), top = std::round(centreY - height / 2);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, image.get(), left, top);
  cairo_rectangle(cr, left, top, width, height);
  cairo_fill(cr);
  cairo_restore(cr);
}

std::string encodePng(cairo_surface_t* surface) {
  std::string png;
  // Flushing makes pending drawing reach the pixel data; a failed write returns empty rather than
  // partial bytes.
  cairo_surface_flush(surface);
  if (cairo_surface_write_to_png_stream(surface, appendBytes, &png) != CAIRO_STATUS_SUCCESS)
    png.clear();
  return png;
}

}  // namespace host::paint
