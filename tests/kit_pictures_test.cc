// The kit hands the host the picture the interface shows for image buttons, image labels and
// panel icons, by the host's brightness and scale, and `show` reports it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hdi/core/controls.h"
#include "hdi/core/dialogs.h"
#include "hdi/core/resources.h"
#include "png_size.h"
#include "support/linked_host.h"

namespace {

using hdi::core::ImageIDs;
using hdi::core::ImageWithRolloverIDs;
using testing_support::HostHome;
using testing_support::LinkedHost;

// The cases table below expects numbers from these lists; for example light at scale 1 expects
// 24010, the first of kSwitchOn, and 24000, the first of kSwitchOff.
const ImageIDs kSwitchOn(24010, 24012, 24011, 24013, 24014, 24015, 24017, 24016, 24018, 24019);
const ImageIDs kSwitchOff(24000, 24002, 24001, 24003, 24004, 24005, 24007, 24006, 24008, 24009);
const ImageIDs kStatus(25000, 25002, 25001, 25005, 25007, 25006);
const ImageIDs kPanelIcon(16700, 0, 16701, 16704, 0, 16705);

// Reads a picture's bytes from the kit's resources under type PNGI; a number with no resource
// gives an empty string rather than failing.
std::string resource(int number) {
  const auto* r = hdi::core::findResource("PNGI", number);
  return r ? std::string(reinterpret_cast<const char*>(r->bytes), r->size) : std::string();
}

// The picture number and bytes the host holds for a desktop object.
struct Shown {
  int number = -1;
  std::string bytes;
};

// Looks the object up on the host's desktop by handle; number stays -1 when no object is found and
// bytes stay empty when it has no image entry, so a widget the host never got fails the checks
// instead of crashing.
Shown shown(host::Host& host, uint64_t object) {
  Shown out;
  if (const auto* o = host.desktop.find(object)) {
    out.number = int(o->number("imageNumber"));
    auto it = o->bytes.find("image");
    if (it != o->bytes.end()) out.bytes = it->second;
  }
  return out;
}

TEST(KitPictures, WidgetsAndPanelsShowThePictureOfTheInterface) {
  struct Case {
    bool dark;
    double scale;
    int switchOn, switchOff, status, panelIcon;  // 0 for the panel: the default icon
  } cases[] = {
      {false, 1, 24010, 24000, 25000, 16700}, {true, 1, 24015, 24005, 25005, 16704},
      {false, 1.5, 24012, 24002, 25002, 0},   {true, 2, 24016, 24006, 25006, 16705},
      {false, 3, 24013, 24003, 25000, 0},     {true, 4, 24019, 24009, 25005, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dark ? "dark " : "light ") + std::to_string(c.scale));
    // Each case starts a fresh host with its own brightness and scale, so nothing carries over
    // between cases.
    LinkedHost app{{.home = HostHome::Temporary, .darkInterface = c.dark, .scale = c.scale}};
    hdi::core::Button toggle({{6, 8}, {30, 16}}, ImageWithRolloverIDs(kSwitchOn));
    EXPECT_EQ(shown(app.host(), toggle.handle()).number, c.switchOn);
    EXPECT_EQ(shown(app.host(), toggle.handle()).bytes, resource(c.switchOn));
    // Swapping the images on a live button must change what the host shows, not only what images()
    // returns.
    toggle.setImages(ImageWithRolloverIDs(kSwitchOff));
    EXPECT_EQ(shown(app.host(), toggle.handle()).number, c.switchOff);
    EXPECT_EQ(shown(app.host(), toggle.handle()).bytes, resource(c.switchOff));
    EXPECT_EQ(toggle.images(), kSwitchOff);

    hdi::core::Label status({{94, 6}, {23, 20}}, kStatus);
    EXPECT_EQ(shown(app.host(), status.handle()).number, c.status);
    EXPECT_EQ(shown(app.host(), status.handle()).bytes, resource(c.status));

    hdi::core::Panel panel("Typecask", {240, 100}, false, false, kPanelIcon);
    const Shown icon = shown(app.host(), panel.handle());
    EXPECT_EQ(icon.number, c.panelIcon);
    if (c.panelIcon) {
      EXPECT_EQ(icon.bytes, resource(c.panelIcon));
    } else {
      // The framework's own icon, drawn at the panel icon's size for this scale.
      int width = 0, height = 0;
      ASSERT_TRUE(host::pngSize(icon.bytes, width, height));
      // lround rounds halves away from zero: scale 1.5 gives 34.5, so 35 pixels; scale 3 gives 69
      // and scale 4 gives 92.
      const int side = int(std::lround(23 * c.scale));
      EXPECT_EQ(width, side);
      EXPECT_EQ(height, side);
    }
  }
}

TEST(KitPictures, ShowReportsEachPictureAndAMissingOne) {
  LinkedHost app{{.home = HostHome::Temporary}};
  hdi::core::Panel panel("Typecask", {240, 114}, false, false, kPanelIcon);
  hdi::core::Button toggle({{6, 8}, {30, 16}}, ImageWithRolloverIDs(kSwitchOn));
  // A number with no resource behind it, which the report calls missing, unlike the empty ImageIDs
  // of the next label, which it calls none.
  hdi::core::Label missing({{94, 6}, {23, 20}}, ImageIDs(999, 0, 0, 0, 0, 0));
  hdi::core::Label none({{94, 30}, {23, 20}}, ImageIDs());
  hdi::core::Label caption({6, 60}, "Password:", 55);
  for (const hdi::core::Widget* w :
       std::initializer_list<const hdi::core::Widget*>{&toggle, &missing, &none, &caption})
    panel.addWidget(*w);
  std::string error;
  ASSERT_TRUE(app.run("show Typecask\n", &error)) << error;
  const std::vector<std::string> expected = {
      "window panel \"Typecask\" 240x114 hidden",
      "  icon 16700 23x23",
      "  button \"\" at 6,8 size 30x16 enabled visible",
      "    image 24010 30x16",
      "  label \"\" at 94,6 size 23x20 enabled visible",
      "    image 999 missing",
      "  label \"\" at 94,30 size 23x20 enabled visible",
      "    image none",
      "  label \"Password:\" at 6,60 size 55x16 enabled visible",
  };
  // Compares only output since the host's mark; the caption label, made from text, gets no image
  // line, and its size 55x16 takes the width 55 passed to it.
  EXPECT_EQ(app.linesSinceMark(), expected);
}

}  // namespace
