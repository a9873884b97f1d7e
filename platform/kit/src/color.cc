/*
 * Colour equality that forgives rounding: each of the four channels must match within ten machine
 * epsilons of relative tolerance.
 */
#include "hdi/core/color.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hdi::core {
namespace {

bool nearlyEqual(double x, double y) {
  // The scale is at least 1, so near zero the tolerance stays absolute.
  const double scale = std::max({1.0, std::fabs(x), std::fabs(y)});
  return std::fabs(x - y) <= 10 * std::numeric_limits<double>::epsilon() * scale;
}

}  // namespace

bool Color::operator==(const Color& o) const {
  return nearlyEqual(r, o.r) && nearlyEqual(g, o.g) && nearlyEqual(b, o.b) && nearlyEqual(a, o.a);
}

}  // namespace hdi::core
