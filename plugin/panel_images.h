// The product's pictures by resource number ("PNGI"), as the framework's image-id sets.
#pragma once

#include "hdi/core/image_ids.h"

namespace tcask {

// Light 1x, 1.5x, 2x, then dark 1x, 1.5x, 2x; the framework's own icon where 0.
inline const hdi::core::ImageIDs kPanelIconImages(16700, 0, 16701, 16704, 0, 16705);
// Green, knob on the right.
inline const hdi::core::ImageIDs kSwitchOnImages(24010, 24012, 24011, 24013, 24014, 24015, 24017,
                                                 24016, 24018, 24019);
// Grey, knob on the left.
inline const hdi::core::ImageIDs kSwitchOffImages(24000, 24002, 24001, 24003, 24004, 24005, 24007,
                                                  24006, 24008, 24009);
// The closed archive box of the status icon.
inline const hdi::core::ImageIDs kStatusIconImages(25000, 25002, 25001, 25005, 25007, 25006);

}  // namespace tcask
