// Drawing pieces of the host's snapshots: colours of the interface, boxes, text and pictures,
// in points on a cairo context.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

namespace host::paint {

struct Rgb {
  double r, g, b;
};

struct Palette {
  Rgb window, titleBar, titleText, text, face, faceBorder, field, fieldBorder, accent, accentText,
      dim, missing;
};

// The colours of the light or the dark interface.
const Palette& palette(bool dark);

struct Frame {
  double x, y, width, height;
};

enum class Align { Left, Centre, Right };

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Null when the bytes are not a PNG picture.
Surface decodePng(const std::string& bytes);
// The surface as PNG bytes; empty when it cannot be encoded.
std::string encodePng(cairo_surface_t* surface);

void setColor(cairo_t* cr, const Rgb& color);
void roundedRect(cairo_t* cr, const Frame& f, double radius);
// A box with a 1-point border drawn inside the frame.
void box(cairo_t* cr, const Frame& f, const Rgb& fill, const Rgb& border, double radius);
// One line of text, vertically centred in `f` and clipped to it; a text wider than the frame
// is set smaller.
void textLine(cairo_t* cr, const std::string& text, const Frame& f, Align align, bool bold,
              const Rgb& color);
// Lines of text from the top of `f`, one under the other (one line: centred like textLine).
void textBlock(cairo_t* cr, const std::string& text, const Frame& f, bool bold, const Rgb& color);
// The picture at its pixel size, centred on `f` and aligned to whole pixels; a crossed red
// frame when there is no usable picture, so a person sees it is missing.
void picture(cairo_t* cr, const std::string& bytes, const Frame& f, const Palette& colors);

}  // namespace host::paint
