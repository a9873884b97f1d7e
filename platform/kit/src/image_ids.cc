/*
 * Maps a look (dark or light, plus a scale) to one resource number in `ids`, which holds the light
 * numbers for the five scales and then the dark ones.
 */
#include "hdi/core/image_ids.h"

namespace hdi::core {
namespace {

constexpr double kScales[] = {1.0, 1.5, 2.0, 3.0, 4.0};
constexpr size_t kScaleCount = sizeof kScales / sizeof kScales[0];

// A scale not in the table falls back to index 0, the 1x entry; 1.25 gives index 0.
size_t scaleIndex(double scale) {
  for (size_t i = 0; i < kScaleCount; ++i)
    if (scale == kScales[i]) return i;
  return 0;
}

}  // namespace

std::string ImageIDs::text() const {
  std::string out;
  // Comma-separated with no spaces, such as 1,2,3.
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
  return out;
}

int ImageIDs::numberAt(bool dark, double scale) const {
  return ids[(dark ? kScaleCount : 0) + scaleIndex(scale)];
}

int ImageIDs::shownNumber(bool dark, double scale) const {
  const int number = numberAt(dark, scale);
  // A 0 means no picture at that scale, so the same look's 1x number is used; dark at 3.0 holding
  // 0 falls back to dark at 1x.
  return number ? number : numberAt(dark, 1.0);
}

}  // namespace hdi::core
