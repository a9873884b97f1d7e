// Reading back what `show WINDOW` printed: the window's line and one entry per widget, and the
// product panel's state in the words of its state table.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ShownWidget {
  std::string kind;
  std::string text;  // as shown: a password field's text masked
  double x = 0, y = 0, width = 0, height = 0;
  bool enabled = false;
  bool visible = false;
  bool checked = false;
  std::string tooltip;  // with line breaks as \n
  std::string image;    // "NUMBER WxH" of an image widget, else empty
};

struct ShownWindow {
  std::string header;               // "window panel "Typecask" 240x114 visible"
  std::string icon;                 // a panel's "NUMBER WxH"
  std::vector<std::string> flyout;  // "ID "TEXT""
  std::vector<ShownWidget> widgets;
};

// The last window that `show` printed in the transcript; empty when there is none.
ShownWindow lastShownWindow(const std::string& transcript);

// The product panel (its nine widgets in the order built) as one line:
// "status shown|hidden, update S, extract S, delete S, box S, field "TEXT"", where S is
// "enabled" or "disabled", preceded by "hidden " for a hidden button, and the box's S also
// says "checked" or "unchecked" and "no caption" when it has none.
std::string panelState(const ShownWindow& panel);

}  // namespace testing_support
