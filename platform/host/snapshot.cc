/*
 * Draws a window and its visible widgets with cairo into an RGB image and encodes it as PNG.
 * snapshotSize gives the size in logical units: the title bar over the window's content, with a
 * modal window grown to hold its lowest visible widget. snapshotPng scales by look.scale, paints
 * the background and the title bar, then draws each visible child in the order of window.children,
 * clipped below the title bar, so later widgets cover earlier ones. writeSnapshot puts the encoded
 * bytes in a file and reports a failed drawing or write through `error`.
 */
#include "snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "snapshot_paint.h"

namespace host {
namespace {

using namespace paint;

// A disabled widget shows through at this opacity: greyed.
constexpr double kDisabledAlpha = 0.4;

std::string bytesOf(const Desktop::Object& object) {
  // Empty when the object has no "image" bytes.
  auto it = object.bytes.find("image");
  return it == object.bytes.end() ? std::string() : it->second;
}

void drawButton(cairo_t* cr, const Desktop::Object& w, const Frame& f, const Palette& colors) {
  // Only the presence of the "images" text counts, not its value.
  if (w.texts.count("images")) return picture(cr, bytesOf(w), f, colors);
  // Style 20 marks the default button, drawn in the accent colours.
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
  // The box is centred in height: a 20-unit widget puts it 3.5 units down.
  const Frame mark{f.x + 1, f.y + (f.height - side) / 2, side, side};
  box(cr, mark, colors.field, colors.fieldBorder, 2);
  // State 1 draws a tick, 2 a dash, and any other value an empty box.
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
  // The framework's codes: 10 left, 20 centre, 30 right.
  const int justification = int(w.number("justification"));
  const Align align = justification == 20   ? Align::Centre
                      : justification == 30 ? Align::Right
                                            : Align::Left;
  textLine(cr, Desktop::shownText(w), {f.x + 4, f.y, f.width - 8, f.height}, align, false,
           colors.text);
}

void drawWebView(cairo_t* cr, const Desktop::Object& w, const Frame& f, const Palette& colors) {
  box(cr, f, colors.field, colors.fieldBorder, 0);
  // The address bar is 20 units high, or the whole widget when it is shorter.
  const double bar = std::min(20.0, f.height);
  box(cr, {f.x, f.y, f.width, bar}, colors.face, colors.fieldBorder, 0);
  const std::string address = w.text("text");
  textLine(cr, address.empty() ? "(blank page)" : address, {f.x + 6, f.y, f.width - 12, bar},
           Align::Left, false, colors.dim);
}

void drawUnknown(cairo_t* cr, const Desktop::Object& w, const Frame& f, const Palette& colors) {
  const double dash = 3;
  // The dash is reset after the stroke, so later lines are drawn solid.
  cairo_set_dash(cr, &dash, 1, 0);
  setColor(cr, colors.dim);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, f.x + 0.5, f.y + 0.5, f.width - 1, f.height - 1);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  textLine(cr, w.kind, {f.x + 3, f.y, f.width - 6, f.height}, Align::Left, false, colors.dim);
}

void drawWidget(cairo_t* cr, const Desktop::Object& w, double top, const Palette& colors) {
  // Widget coordinates are relative to the content area, so the title bar's height is added to y.
  const Frame f{w.number("x"), top + w.number("y"), w.number("width"), w.number("height")};
  const bool disabled = w.number("enabled") == 0;
  // A disabled widget is drawn into a group and then painted once at 40% opacity, so its
  // overlapping parts do not fade twice.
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
  // The bar spans the full width before the title and close box are drawn over it.
  cairo_rectangle(cr, 0, 0, width, kTitleBarHeight);
  setColor(cr, colors.titleBar);
  cairo_fill(cr);
  const std::string title = window.text("title");
  // A panel puts its icon and a left-aligned title at the left; other windows centre the title
  // between 24-unit margins.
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
  // Modal windows get no close box.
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
  // Only modal windows grow: a content height of 100 with a visible widget at y 90 and 30 high
  // gives 130.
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
  // Sizes are rounded to whole pixels and kept at least 1: a width of 300 at scale 2 gives 600.
  const int pixelsWide = std::max(1, int(std::lround(width * look.scale)));
  const int pixelsHigh = std::max(1, int(std::lround(height * look.scale)));
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelsWide, pixelsHigh),
                  cairo_surface_destroy);
  // A surface that cannot be made gives an empty result, which writeSnapshot reports as an error.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                             cairo_destroy);
  cairo_t* cr = context.get();
  // Scaling comes first, so every later coordinate is in logical units.
  cairo_scale(cr, look.scale, look.scale);
  const Palette& colors = palette(look.dark);

  setColor(cr, colors.window);
  cairo_paint(cr);
  drawTitleBar(cr, window, width, colors);
  // The clip keeps widgets out of the title bar, and restore lifts it again afterwards.
  cairo_save(cr);
  cairo_rectangle(cr, 0, kTitleBarHeight, width, height - kTitleBarHeight);
  cairo_clip(cr);
  for (uint64_t id : window.children)
    if (const auto* w = desktop.find(id); w && w->number("visible") != 0)
      drawWidget(cr, *w, kTitleBarHeight, colors);
  cairo_restore(cr);

  return encodePng(surface.get());
}

bool writeSnapshot(const Desktop& desktop, const Desktop::Object& window, const SnapshotLook& look,
                   const std::filesystem::path& file, std::string& error) {
  const std::string png = snapshotPng(desktop, window, look);
  if (png.empty()) {
    error = "cannot draw the window \"" + window.text("title") + "\" at that size";
    return false;
  }
  // Binary mode, so the PNG bytes are written unchanged.
  std::FILE* out = std::fopen(file.c_str(), "wb");
  bool written = out && std::fwrite(png.data(), 1, png.size(), out) == png.size();
  // A failing fclose also counts as unwritten, since buffered bytes are written out at close.
  if (out && std::fclose(out) != 0) written = false;
  if (!written) error = "cannot write the snapshot " + file.string();
  return written;
}

}  // namespace host
