// Draws the plug-in's pictures ("PNGI" resources) into a folder, one PNG per resource number,
// named NUMBER-what.png. The build embeds the PNGs kept in resources/pictures; run this
// (`cmake --build build --target pictures`) after changing a drawing and commit the result.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

enum class Look { Light, Dark };

struct Rgb {
  double r, g, b;
};

Rgb hex(unsigned value) {
  return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

void setColor(cairo_t* cr, unsigned value, double alpha = 1.0) {
  const Rgb c = hex(value);
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void fillAndStroke(cairo_t* cr, unsigned fill, unsigned stroke, double width) {
  setColor(cr, fill);
  cairo_fill_preserve(cr);
  setColor(cr, stroke);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Text centred on (x, y) in the current font.
void centredText(cairo_t* cr, const char* text, double x, double y) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing,
                y - extents.height / 2 - extents.y_bearing);
  cairo_show_text(cr, text);
}

// ---- The drawings, each in its 1x coordinates -------------------------------------------

// A slide switch: a green track with the knob on the right when on, a grey one with the knob
// on the left when off. 30 x 16.
void drawSwitch(cairo_t* cr, Look look, bool on) {
  const bool dark = look == Look::Dark;
  unsigned track, rim, knob, knobRim;
  if (on) {
    track = dark ? 0x32B857 : 0x2EA84D;
    rim = dark ? 0x6FD88C : 0x1F7A37;
  } else {
    track = dark ? 0x5E5E5E : 0xC2C2C2;
    rim = dark ? 0x8A8A8A : 0x929292;
  }
  knob = dark ? 0xE4E4E4 : 0xFFFFFF;
  knobRim = dark ? 0x2A2A2A : 0x8C8C8C;

  roundedRect(cr, 0.75, 0.75, 28.5, 14.5, 7.25);
  fillAndStroke(cr, track, rim, 1.0);

  const double knobX = on ? 22.0 : 8.0;
  // A soft shadow below the knob, then the knob.
  cairo_arc(cr, knobX, 8.6, 5.6, 0, 2 * M_PI);
  setColor(cr, 0x000000, 0.18);
  cairo_fill(cr);
  cairo_arc(cr, knobX, 8.0, 5.4, 0, 2 * M_PI);
  fillAndStroke(cr, knob, knobRim, 0.6);
}

// A closed cardboard archive box: lid, body, a taped seam and a label. 23 x 22.
void drawArchiveBox(cairo_t* cr, Look look) {
  const bool dark = look == Look::Dark;
  const unsigned outline = dark ? 0xF3D9B1 : 0x4A2C12;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

  // Body.
  cairo_rectangle(cr, 3.0, 8.5, 17.0, 12.0);
  fillAndStroke(cr, 0xCE9658, outline, 1.0);
  // Lid, a little wider than the body.
  cairo_rectangle(cr, 1.5, 3.5, 20.0, 5.0);
  fillAndStroke(cr, 0xB47A3E, outline, 1.0);
  // Packing tape across the lid and down the front.
  cairo_rectangle(cr, 10.0, 4.0, 3.0, 4.0);
  setColor(cr, 0xE8CC96);
  cairo_fill(cr);
  cairo_rectangle(cr, 10.0, 9.0, 3.0, 3.0);
  cairo_fill(cr);
  // The label on the front.
  cairo_rectangle(cr, 6.5, 12.5, 10.0, 5.0);
  fillAndStroke(cr, 0xFAF4E6, outline, 0.7);
  setColor(cr, 0x8C6A48);
  cairo_set_line_width(cr, 0.8);
  cairo_move_to(cr, 8.0, 14.5);
  cairo_line_to(cr, 15.0, 14.5);
  cairo_move_to(cr, 8.0, 16.2);
  cairo_line_to(cr, 13.0, 16.2);
  cairo_stroke(cr);
}

// The product's panel icon: a cask with two hoops and a "T" on its belly, one ink colour.
// 23 x 23.
void drawPanelIcon(cairo_t* cr, Look look) {
  const unsigned ink = look == Look::Dark ? 0xD8D8D8 : 0x3A3A3A;
  setColor(cr, ink);
  cairo_set_line_width(cr, 1.4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The staves: straight top and bottom, sides that bulge outwards.
  cairo_move_to(cr, 6.5, 2.5);
  cairo_line_to(cr, 16.5, 2.5);
  cairo_curve_to(cr, 21.0, 7.0, 21.0, 16.0, 16.5, 20.5);
  cairo_line_to(cr, 6.5, 20.5);
  cairo_curve_to(cr, 2.0, 16.0, 2.0, 7.0, 6.5, 2.5);
  cairo_close_path(cr);
  cairo_stroke(cr);
  // Hoops.
  cairo_move_to(cr, 4.4, 6.0);
  cairo_curve_to(cr, 9.0, 7.0, 14.0, 7.0, 18.6, 6.0);
  cairo_move_to(cr, 4.4, 17.0);
  cairo_curve_to(cr, 9.0, 16.0, 14.0, 16.0, 18.6, 17.0);
  cairo_stroke(cr);
  // The "T".
  cairo_rectangle(cr, 8.0, 8.6, 7.0, 1.6);
  cairo_rectangle(cr, 10.7, 8.6, 1.6, 6.4);
  cairo_fill(cr);
}

// Help: a question mark in a framed square, dark on light or light on dark. 24 x 23.
void drawHelpIcon(cairo_t* cr, Look look) {
  const bool dark = look == Look::Dark;
  const unsigned paper = dark ? 0x2B2B2B : 0xF7F7F7;
  const unsigned ink = dark ? 0xEDEDED : 0x2E2E2E;
  roundedRect(cr, 1.5, 1.0, 21.0, 21.0, 2.5);
  fillAndStroke(cr, paper, ink, 1.3);
  setColor(cr, ink);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 16.0);
  centredText(cr, "?", 12.0, 11.6);
}

// The About banner: the maker's mosaic logo beside the product name. 300 x 104.
void drawBanner(cairo_t* cr, Look) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 104);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, 1.0, 1.0, 1.0);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.91, 0.94, 0.96);
  cairo_rectangle(cr, 0, 0, 300, 104);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);

  // Tessery's logo: a three-by-three mosaic of tiles.
  const unsigned tiles[9] = {0x1F6F8B, 0xE0A030, 0xC2493D, 0x2EA84D, 0x1F6F8B,
                             0xE0A030, 0xC2493D, 0x2EA84D, 0x1F6F8B};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      roundedRect(cr, 22 + column * 21, 20 + row * 21, 18, 18, 3);
      setColor(cr, tiles[row * 3 + column]);
      cairo_fill(cr);
    }

  setColor(cr, 0x1E2A33);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 34.0);
  cairo_move_to(cr, 104, 58);
  cairo_show_text(cr, "Typecask");
  setColor(cr, 0x55636E);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 14.0);
  cairo_move_to(cr, 106, 80);
  cairo_show_text(cr, "by Tessery");

  cairo_rectangle(cr, 0, 101, 300, 3);
  setColor(cr, 0x2EA84D);
  cairo_fill(cr);
}

// ---- The resources -------------------------------------------------------------------

using Drawing = void (*)(cairo_t*, Look);

struct Picture {
  int number;
  std::string name;
  Look look;
  int width, height;  // pixels
  Drawing draw;
  double baseWidth, baseHeight;  // the drawing's 1x size
};

void drawSwitchOn(cairo_t* cr, Look look) {
  drawSwitch(cr, look, true);
}
void drawSwitchOff(cairo_t* cr, Look look) {
  drawSwitch(cr, look, false);
}

struct Scale {
  const char* name;
  int width, height;
};

// One picture per scale of a set, numbered in the order given.
void addSet(std::vector<Picture>& out, const char* name, Look look, Drawing draw,
            const std::vector<int>& numbers, const std::vector<Scale>& scales) {
  for (size_t i = 0; i < numbers.size(); ++i) {
    const std::string lookName = look == Look::Dark ? "dark" : "light";
    out.push_back({numbers[i], std::string(name) + "-" + lookName + "-" + scales[i].name, look,
                   scales[i].width, scales[i].height, draw, double(scales[0].width),
                   double(scales[0].height)});
  }
}

std::vector<Picture> pictures() {
  std::vector<Picture> all;
  const std::vector<Scale> switchScales = {
      {"1x", 30, 16}, {"1_5x", 45, 24}, {"2x", 60, 32}, {"3x", 90, 48}, {"4x", 120, 64}};
  addSet(all, "switch-on", Look::Light, drawSwitchOn, {24010, 24012, 24011, 24013, 24014},
         switchScales);
  addSet(all, "switch-on", Look::Dark, drawSwitchOn, {24015, 24017, 24016, 24018, 24019},
         switchScales);
  addSet(all, "switch-off", Look::Light, drawSwitchOff, {24000, 24002, 24001, 24003, 24004},
         switchScales);
  addSet(all, "switch-off", Look::Dark, drawSwitchOff, {24005, 24007, 24006, 24008, 24009},
         switchScales);

  const std::vector<Scale> panelScales = {{"1x", 23, 23}, {"2x", 46, 46}};
  addSet(all, "panel-icon", Look::Light, drawPanelIcon, {16700, 16701}, panelScales);
  addSet(all, "panel-icon", Look::Dark, drawPanelIcon, {16704, 16705}, panelScales);

  const std::vector<Scale> boxScales = {{"1x", 23, 22}, {"1_5x", 35, 32}, {"2x", 46, 43}};
  addSet(all, "archive-box", Look::Light, drawArchiveBox, {25000, 25002, 25001}, boxScales);
  addSet(all, "archive-box", Look::Dark, drawArchiveBox, {25005, 25007, 25006}, boxScales);

  const std::vector<Scale> helpScales = {{"1x", 24, 23}, {"1_5x", 35, 35}, {"2x", 46, 46}};
  addSet(all, "help-icon", Look::Light, drawHelpIcon, {20000, 20002, 20001}, helpScales);
  addSet(all, "help-icon", Look::Dark, drawHelpIcon, {20005, 20007, 20006}, helpScales);

  all.push_back({16500, "about-banner", Look::Light, 300, 104, drawBanner, 300, 104});
  return all;
}

bool render(const Picture& picture, const std::string& folder) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, picture.width / picture.baseWidth, picture.height / picture.baseHeight);
  picture.draw(cr, picture.look);
  cairo_destroy(cr);
  const std::string file =
      folder + "/" + std::to_string(picture.number) + "-" + picture.name + ".png";
  const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "draw-pictures: cannot write %s: %s\n", file.c_str(),
                 cairo_status_to_string(status));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw-pictures FOLDER\n");
    return 2;
  }
  for (const Picture& picture : pictures())
    if (!render(picture, argv[1])) return 1;
  return 0;
}
