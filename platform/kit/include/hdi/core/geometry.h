// Points, sizes and frames in points, origin at the top-left corner.
#pragma once

namespace hdi::core {

struct Point {
  double x = 0.0;
  double y = 0.0;
};

struct Size {
  double width = 0.0;
  double height = 0.0;
};

struct Rect {
  Point origin;
  Size size;

  double right() const { return origin.x + size.width; }
  double bottom() const { return origin.y + size.height; }
};

}  // namespace hdi::core
