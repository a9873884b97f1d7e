// How image widgets and panel icons get their pictures: the framework picks the resource the
// interface shows and hands its PNG bytes to the host (main thread).
#pragma once

#include <cstdint>
#include <string>

#include "hdi/core/image_ids.h"

namespace hdi::core::internal {

struct Appearance {
  bool dark = false;
  double scale = 1.0;
};

// The look of the host's interface; light at 1x when the host cannot say.
Appearance appearance();

// Gives the desktop object the picture of `images` that the interface shows: its PNG bytes as
// "image" and its resource number as "imageNumber". A number without a resource leaves the
// bytes empty, so the host shows the picture as missing.
void showPicture(uint64_t object, const ImageIDs& images);

// Gives a panel its icon. At a scale whose number is 0 (or names no resource) the panel shows
// the framework's default panel icon, with "imageNumber" 0.
void showPanelIcon(uint64_t panel, const ImageIDs& icon);

// The framework's default panel icon as PNG bytes, drawn for the look given.
std::string defaultPanelIcon(const Appearance& look);

}  // namespace hdi::core::internal
