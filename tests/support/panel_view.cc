/*
 * Turns a transcript printed by `show` into a ShownWindow, and condenses the product panel into
 * one line that a test can compare. lastShownWindow reads line by line. A "window " line starts a
 * fresh record, and indented icon, flyout, image and widget lines fill it in. Any other line ends
 * the window, so only the last window printed survives. panelState then picks the widgets it
 * reports by their position in the list.
 */
#include "support/panel_view.h"

#include <regex>
#include <sstream>

namespace testing_support {
namespace {

// A widget line has a two-space indent, a kind, quoted text with backslash escapes, a position, a
// size, enabled or disabled, visible or hidden, an optional check word and an optional quoted
// tooltip. Anything after these is ignored.
const std::regex kWidgetLine(
    R"re(^  (\w+) "((?:[^"\\]|\\.)*)" at ([-\d.]+),([-\d.]+) size ([\d.]+)x([\d.]+) )re"
    R"re((enabled|disabled) (visible|hidden)( checked| unchecked)?(?: tooltip "(.*)")?.*$)re");

// Example: a hidden enabled button gives "hidden enabled", and a visible disabled one gives
// "disabled".
std::string enabledWord(const ShownWidget& w) {
  return std::string(w.visible ? "" : "hidden ") + (w.enabled ? "enabled" : "disabled");
}

}  // namespace

ShownWindow lastShownWindow(const std::string& transcript) {
  ShownWindow window;
  std::istringstream in(transcript);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // A new header replaces everything gathered so far, including widgets from an earlier window.
    if (line.rfind("window ", 0) == 0) {
      window = ShownWindow{line, {}, {}, {}};
      inside = true;
      continue;
    }
    if (!inside) continue;
    std::smatch m;
    if (line.rfind("  icon ", 0) == 0) {
      window.icon = line.substr(7);
    } else if (line.rfind("  flyout ", 0) == 0) {
      window.flyout.push_back(line.substr(9));
    } else if (line.rfind("    image ", 0) == 0 && !window.widgets.empty()) {
      window.widgets.back().image = line.substr(10);
    } else if (std::regex_match(line, m, kWidgetLine)) {
      ShownWidget w;
      w.kind = m[1];
      w.text = m[2];
      w.x = std::stod(m[3]);
      w.y = std::stod(m[4]);
      w.width = std::stod(m[5]);
      w.height = std::stod(m[6]);
      w.enabled = m[7] == "enabled";
      w.visible = m[8] == "visible";
      // Group 9 is unmatched when the line has no check word, so such a widget reads as unchecked.
      w.checked = m[9] == " checked";
      w.tooltip = m[10];
      window.widgets.push_back(w);
    } else {
      // Widget lines after this are skipped until the next header.
      inside = false;
    }
  }
  return window;
}

std::string panelState(const ShownWindow& panel) {
  // Any count other than nine is reported with the window's header instead of a state.
  if (panel.widgets.size() != 9) return "not the product panel: " + panel.header;
  const auto& w = panel.widgets;
  // Positions 2 to 6 and 8 are reported. Positions 0, 1 and 7 are not read.
  const ShownWidget& status = w[2];
  const ShownWidget& box = w[6];
  return std::string("status ") + (status.visible ? "shown" : "hidden") + ", update " +
         enabledWord(w[3]) + ", extract " + enabledWord(w[4]) + ", delete " + enabledWord(w[5]) +
         ", box " + (box.checked ? "checked " : "unchecked ") + enabledWord(box) +
         (box.text.empty() ? " no caption" : "") + ", field \"" + w[8].text + "\"";
}

}  // namespace testing_support
