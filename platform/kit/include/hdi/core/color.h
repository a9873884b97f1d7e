// An RGBA colour with components from 0 to 1.
#pragma once

namespace hdi::core {

struct Color {
  Color() = default;
  Color(double r, double g, double b, double a) : r(r), g(g), b(b), a(a) {}

  // Components compare within a relative tolerance of about two ulps.
  bool operator==(const Color& other) const;

  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 1.0;
};

}  // namespace hdi::core
