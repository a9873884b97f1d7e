// Which picture of an image-id set the interface shows, by brightness and scale factor.
#include "hdi/core/image_ids.h"

#include <gtest/gtest.h>

namespace {

using hdi::core::ImageIDs;

// Each row is checked twice: numberAt gives the picture stored for that exact brightness and
// scale, or 0 where there is none, while shownNumber falls back to the 1x picture of the same
// brightness, so panelIcon shows 16700 for light at 3 and 16704 for dark at 1.5 or 4.
TEST(ImageIDs, PicksByBrightnessAndScaleAndFallsBackToOneX) {
  // The rows read the ten values as light at 1x, 1.5x, 2x, 3x, 4x, then dark at the same five
  // scales.
  const ImageIDs switchOn(24010, 24012, 24011, 24013, 24014, 24015, 24017, 24016, 24018, 24019);
  // The rows read the six values as light 1x, 1.5x, 2x, then dark 1x, 1.5x, 2x, and a 0 leaves
  // that slot empty.
  const ImageIDs panelIcon(16700, 0, 16701, 16704, 0, 16705);
  struct Case {
    const ImageIDs& set;
    bool dark;
    double scale;
    int exact;  // numberAt
    int shown;  // shownNumber
  } cases[] = {
      {switchOn, false, 1, 24010, 24010},   {switchOn, false, 1.5, 24012, 24012},
      {switchOn, false, 2, 24011, 24011},   {switchOn, false, 3, 24013, 24013},
      {switchOn, false, 4, 24014, 24014},   {switchOn, true, 1, 24015, 24015},
      {switchOn, true, 1.5, 24017, 24017},  {switchOn, true, 2, 24016, 24016},
      {switchOn, true, 3, 24018, 24018},    {switchOn, true, 4, 24019, 24019},
      {panelIcon, false, 1.5, 0, 16700},    {panelIcon, false, 2, 16701, 16701},
      {panelIcon, false, 3, 0, 16700},      {panelIcon, true, 1.5, 0, 16704},
      {panelIcon, true, 4, 0, 16704},       {panelIcon, true, 2, 16705, 16705},
      {switchOn, true, 1.25, 24015, 24015},  // no such scale: 1x
      {ImageIDs(), false, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set.text() + (c.dark ? " dark " : " light ") + std::to_string(c.scale));
    EXPECT_EQ(c.set.numberAt(c.dark, c.scale), c.exact);
    EXPECT_EQ(c.set.shownNumber(c.dark, c.scale), c.shown);
  }
}

}  // namespace
