#include "snapshot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace host {
namespace {

struct Rgb {
  double r, g, b;
};

Rgb hex(unsigned value) {
  return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

struct Palette {
  Rgb window, titleBar, titleText, text, face, faceBorder, field, fieldBorder, accent, accentText,
      dim, missing;
};

const Palette& palette(bool dark) {
  static const Palette light = {hex(0xECECEC), hex(0xD2D2D2), hex(0x202020), hex(0x1E1E1E),
                                hex(0xFAFAFA), hex(0x9C9C9C), hex(0xFFFFFF), hex(0x9A9A9A),
                                hex(0x2F6FD0), hex(0xFFFFFF), hex(0x7A7A7A), hex(0xD03030)};
  static const Palette night = {hex(0x323232), hex(0x242424), hex(0xE0E0E0), hex(0xE6E6E6),
                                hex(0x4A4A4A), hex(0x6E6E6E), hex(0x1E1E1E), hex(0x6A6A6A),
                                hex(0x3A7BE0), hex(0xFFFFFF), hex(0x9A9A9A), hex(0xF05050)};
  return dark ? night : light;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

constexpr double kFontSize = 11;
constexpr double kMinimumFontSize = 8;
constexpr double kDisabledAlpha = 0.4;

struct Frame {
  double x, y, width, height;
};

void setColor(cairo_t* cr, const Rgb& color) {
  cairo_set_source_rgb(cr, color.r, color.g, color.b);
}

struct ByteReader {
  const std::string& bytes;
  size_t at = 0;
};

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

// Null when the bytes are not a PNG picture.
Surface decodePng(const std::string& bytes) {
  ByteReader reader{bytes};
  Surface surface(cairo_image_surface_create_from_png_stream(readBytes, &reader),
                  cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) surface.reset();
  return surface;
}

void roundedRect(cairo_t* cr, const Frame& f, double r) {
  r = std::min({r, f.width / 2, f.height / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, f.x + f.width - r, f.y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, f.x + f.width - r, f.y + f.height - r, r, 0, M_PI / 2);
  cairo_arc(cr, f.x + r, f.y + f.height - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, f.x + r, f.y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A box with a 1-point border drawn inside the frame.
void box(cairo_t* cr, const Frame& f, const Rgb& fill, const Rgb& border, double radius) {
  roundedRect(cr, {f.x + 0.5, f.y + 0.5, f.width - 1, f.height - 1}, radius);
  setColor(cr, fill);
  cairo_fill_preserve(cr);
  setColor(cr, border);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

enum class Align { Left, Centre, Right };

// One line of text, vertically centred in `f`, clipped to it.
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
  const double baseline = f.y + (f.height + font.ascent - font.descent) / 2;
  setColor(cr, color);
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(text.substr(start, end - start));
  out.push_back(text.substr(start));
  return out;
}

// Text from the top of `f`, one line under the other.
void textBlock(cairo_t* cr, const std::string& text, const Frame& f, bool bold, const Rgb& color) {
  const double lineHeight = kFontSize + 3;
  const auto all = lines(text);
  if (all.size() == 1) return textLine(cr, text, f, Align::Left, bold, color);
  for (size_t i = 0; i < all.size(); ++i) {
    const double top = f.y + i * lineHeight;
    if (top >= f.y + f.height) break;
    textLine(cr, all[i], {f.x, top, f.width, std::min(lineHeight, f.y + f.height - top)},
             Align::Left, bold, color);
  }
}

// The picture at its pixel size, centred on `f` and aligned to whole pixels; a crossed red
// frame when the widget was given no usable picture, so a person sees it is missing.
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
  const double left = std::round(centreX - width / 2), top = std::round(centreY - height / 2);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, image.get(), left, top);
  cairo_rectangle(cr, left, top, width, height);
  cairo_fill(cr);
  cairo_restore(cr);
}

std::string bytesOf(const Desktop::Object& object) {
  auto it = object.bytes.find("image");
  return it == object.bytes.end() ? std::string() : it->second;
}

void drawButton(cairo_t* cr, const Desktop::Object& w, const Frame& f, const Palette& colors) {
  if (w.texts.count("images")) return picture(cr, bytesOf(w), f, colors);
  const bool isDefault = int(w.number("style")) == 20;
  box(cr, f, isDefault ? colors.accent : colors.face, isDefault ? colors.accent : colors.faceBorder,
      3);
  if (isDefault) {
    // The default button's emphasised border.
    roundedRect(cr, {f.x + 1.5, f.y + 1.5, f.width - 3, f.height - 3}, 2);
    setColor(cr, colors.accentText);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  textLine(cr, w.text("text"), {f.x + 4, f.y, f.width - 8, f.height}, Align::Centre, false,
           isDefault ? colors.accentText : colors.text);
}

void drawCheckbox(cairo_t* cr, const Desktop::Object& w, const Frame& f, const Palette& colors) {
  const double side = 13;
  const Frame mark{f.x + 1, f.y + (f.height - side) / 2, side, side};
  box(cr, mark, colors.field, colors.fieldBorder, 2);
  const int state = int(w.number("checked"));
  setColor(cr, colors.accent);
  cairo_set_line_width(cr, 2);
  if (state == 1) {
    cairo_move_to(cr, mark.x + 3, mark.y + 6.5);
    cairo_line_to(cr, mark.x + 5.5, mark.y + 9.5);
    cairo_line_to(cr, mark.x + 10, mark.y + 3.5);
    cairo_stroke(cr);
  } else if (state == 2) {
    cairo_move_to(cr, mark.x + 3, mark.y + side / 2);
    cairo_line_to(cr, mark.x + side - 3, mark.y + side / 2);
    cairo_stroke(cr);
  }
  textLine(cr, w.text("text"), {f.x + side + 6, f.y, f.width - side - 6, f.height}, Align::Left,
           false, colors.text);
}

void drawTextField(cairo_t* cr, const Desktop::Object& w, const Frame& f, const Palette& colors) {
  box(cr, f, colors.field, colors.fieldBorder, 0);
  const int justification = int(w.number("justification"));
  const Align align = justification == 1   ? Align::Centre
                      : justification == 2 ? Align::Right
                                           : Align::Left;
  textLine(cr, Desktop::shownText(w), {f.x + 4, f.y, f.width - 8, f.height}, align, false,
           colors.text);
}

void drawWebView(cairo_t* cr, const Desktop::Object& w, const Frame& f, const Palette& colors) {
  box(cr, f, colors.field, colors.fieldBorder, 0);
  const double bar = std::min(20.0, f.height);
  box(cr, {f.x, f.y, f.width, bar}, colors.face, colors.fieldBorder, 0);
  const std::string address = w.text("text");
  textLine(cr, address.empty() ? "(blank page)" : address, {f.x + 6, f.y, f.width - 12, bar},
           Align::Left, false, colors.dim);
}

void drawUnknown(cairo_t* cr, const Desktop::Object& w, const Frame& f, const Palette& colors) {
  const double dash = 3;
  cairo_set_dash(cr, &dash, 1, 0);
  setColor(cr, colors.dim);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, f.x + 0.5, f.y + 0.5, f.width - 1, f.height - 1);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  textLine(cr, w.kind, {f.x + 3, f.y, f.width - 6, f.height}, Align::Left, false, colors.dim);
}

void drawWidget(cairo_t* cr, const Desktop::Object& w, double top, const Palette& colors) {
  const Frame f{w.number("x"), top + w.number("y"), w.number("width"), w.number("height")};
  const bool disabled = w.number("enabled") == 0;
  if (disabled) cairo_push_group(cr);
  if (w.kind == "button") {
    drawButton(cr, w, f, colors);
  } else if (w.kind == "label") {
    if (w.texts.count("images"))
      picture(cr, bytesOf(w), f, colors);
    else
      textBlock(cr, w.text("text"), f, w.number("bold") != 0, colors.text);
  } else if (w.kind == "checkbox") {
    drawCheckbox(cr, w, f, colors);
  } else if (w.kind == "textfield") {
    drawTextField(cr, w, f, colors);
  } else if (w.kind == "textview") {
    box(cr, f, colors.field, colors.fieldBorder, 0);
    textBlock(cr, w.text("text"), {f.x + 4, f.y + 3, f.width - 8, f.height - 6}, false,
              colors.text);
  } else if (w.kind == "webview") {
    drawWebView(cr, w, f, colors);
  } else {
    drawUnknown(cr, w, f, colors);
  }
  if (disabled) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, kDisabledAlpha);
  }
}

void drawTitleBar(cairo_t* cr, const Desktop::Object& window, double width, const Palette& colors) {
  cairo_rectangle(cr, 0, 0, width, kTitleBarHeight);
  setColor(cr, colors.titleBar);
  cairo_fill(cr);
  const std::string title = window.text("title");
  if (window.kind == "panel") {
    const Frame icon{2, 1, kTitleBarHeight - 2, kTitleBarHeight - 2};
    auto bytes = window.bytes.find("image");
    if (bytes != window.bytes.end()) picture(cr, bytes->second, icon, colors);
    textLine(cr, title, {icon.x + icon.width + 4, 0, width - 60, kTitleBarHeight}, Align::Left,
             true, colors.titleText);
  } else {
    textLine(cr, title, {24, 0, width - 48, kTitleBarHeight}, Align::Centre, true,
             colors.titleText);
  }
  if (window.kind != "modal") {
    // The host's close box.
    const double x = width - 16, y = kTitleBarHeight / 2;
    setColor(cr, colors.titleText);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, x - 3.5, y - 3.5);
    cairo_line_to(cr, x + 3.5, y + 3.5);
    cairo_move_to(cr, x + 3.5, y - 3.5);
    cairo_line_to(cr, x - 3.5, y + 3.5);
    cairo_stroke(cr);
  }
}

}  // namespace

void snapshotSize(const Desktop& desktop, const Desktop::Object& window, double& width,
                  double& height) {
  width = window.number("width");
  double content = window.number("height");
  if (window.kind == "modal")
    for (uint64_t id : window.children)
      if (const auto* w = desktop.find(id); w && w->number("visible") != 0)
        content = std::max(content, w->number("y") + w->number("height") + 10);
  height = kTitleBarHeight + content;
}

std::string snapshotPng(const Desktop& desktop, const Desktop::Object& window,
                        const SnapshotLook& look) {
  double width = 0, height = 0;
  snapshotSize(desktop, window, width, height);
  const int pixelsWide = std::max(1, int(std::lround(width * look.scale)));
  const int pixelsHigh = std::max(1, int(std::lround(height * look.scale)));
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelsWide, pixelsHigh),
                  cairo_surface_destroy);
  Context context(cairo_create(surface.get()), cairo_destroy);
  cairo_t* cr = context.get();
  cairo_scale(cr, look.scale, look.scale);
  const Palette& colors = palette(look.dark);

  setColor(cr, colors.window);
  cairo_paint(cr);
  drawTitleBar(cr, window, width, colors);
  cairo_save(cr);
  cairo_rectangle(cr, 0, kTitleBarHeight, width, height - kTitleBarHeight);
  cairo_clip(cr);
  for (uint64_t id : window.children)
    if (const auto* w = desktop.find(id); w && w->number("visible") != 0)
      drawWidget(cr, *w, kTitleBarHeight, colors);
  cairo_restore(cr);

  std::string png;
  cairo_surface_flush(surface.get());
  cairo_surface_write_to_png_stream(surface.get(), appendBytes, &png);
  return png;
}

bool writeSnapshot(const Desktop& desktop, const Desktop::Object& window, const SnapshotLook& look,
                   const std::filesystem::path& file, std::string& error) {
  const std::string png = snapshotPng(desktop, window, look);
  std::FILE* out = std::fopen(file.c_str(), "wb");
  bool written = out && std::fwrite(png.data(), 1, png.size(), out) == png.size();
  if (out && std::fclose(out) != 0) written = false;
  if (!written) error = "cannot write the snapshot " + file.string();
  return written;
}

}  // namespace host
