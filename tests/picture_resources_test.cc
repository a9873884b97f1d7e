// The pictures the module carries: every number of every image-id set the plug-in uses is a
// PNG of exactly its pixel size, nothing else is embedded, and the drawings say what they show.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "hdi/core/image_ids.h"
#include "hdi/core/resources.h"
#include "plugin/panel_images.h"
#include "png_size.h"
#include "support/png.h"
#include "support/session.h"

namespace {

using hdi::core::ImageIDs;

// A zero size is what the sets leave at default for scales they have no picture for.
struct PixelSize {
  int width = 0;
  int height = 0;
};

// One image-id set with the pixel size of its pictures at 1x, 1.5x, 2x, 3x and 4x.
struct PictureSet {
  const char* use;
  ImageIDs ids;
  std::array<PixelSize, 5> sizes;
};

// Each scale multiplies the 1x size of 30 by 16: 1.5x gives 45 by 24, and 4x gives 120 by 64.
const PixelSize kSwitch[5] = {{30, 16}, {45, 24}, {60, 32}, {90, 48}, {120, 64}};

// The order matters: later tests take the panel, switch-on, switch-off and status sets by index 0
// to 3.
const PictureSet kSets[] = {
    {"panel icon", ImageIDs(16700, 0, 16701, 16704, 0, 16705), {{{23, 23}, {}, {46, 46}}}},
    {"switch on",
     ImageIDs(24010, 24012, 24011, 24013, 24014, 24015, 24017, 24016, 24018, 24019),
     {{kSwitch[0], kSwitch[1], kSwitch[2], kSwitch[3], kSwitch[4]}}},
    {"switch off",
     ImageIDs(24000, 24002, 24001, 24003, 24004, 24005, 24007, 24006, 24008, 24009),
     {{kSwitch[0], kSwitch[1], kSwitch[2], kSwitch[3], kSwitch[4]}}},
    {"status icon",
     ImageIDs(25000, 25002, 25001, 25005, 25007, 25006),
     {{{23, 22}, {35, 32}, {46, 43}}}},
    {"About banner", ImageIDs(16500, 0, 0, 16500, 0, 0), {{{300, 104}}}},
    {"help panel icon",
     ImageIDs(20000, 20002, 20001, 20005, 20007, 20006),
     {{{24, 23}, {35, 35}, {46, 46}}}},
};

// A number missing from the resources gives an empty string, which the tests read as "not
// embedded".
std::string bytesOf(int number) {
  const hdi::core::Resource* resource = hdi::core::findResource("PNGI", number);
  return resource ? std::string(reinterpret_cast<const char*>(resource->bytes), resource->size)
                  : std::string();
}

TEST(PictureResources, EveryNumberIsAPngOfItsPixelSize) {
  for (const PictureSet& set : kSets)
    for (size_t slot = 0; slot < set.ids.ids.size(); ++slot) {
      const int number = set.ids.ids[slot];
      // A zero number marks an empty slot, so there is nothing to look up.
      if (!number) continue;
      // Slot and slot + 5 share a scale, so a dark picture is expected at its light twin's size.
      // For example, slot 7 uses the size at index 2.
      const PixelSize expected = set.sizes[slot % 5];
      SCOPED_TRACE(std::string(set.use) + ", resource " + std::to_string(number));
      const std::string png = bytesOf(number);
      ASSERT_FALSE(png.empty()) << "not embedded";
      int width = 0, height = 0;
      // The header and the decoded pixels are checked separately, so a header that disagrees with
      // its image data still fails.
      ASSERT_TRUE(host::pngSize(png, width, height)) << "no PNG header";
      EXPECT_EQ(width, expected.width);
      EXPECT_EQ(height, expected.height);
      const auto pixels = testing_support::decodePng(png);
      EXPECT_EQ(pixels.width, expected.width) << "the picture does not decode to its header's size";
      EXPECT_EQ(pixels.height, expected.height);
    }
}

// The sets the panel builds from are the ones checked above.
TEST(PictureResources, ThePanelUsesTheseSets) {
  EXPECT_EQ(tcask::kPanelIconImages, kSets[0].ids);
  EXPECT_EQ(tcask::kSwitchOnImages, kSets[1].ids);
  EXPECT_EQ(tcask::kSwitchOffImages, kSets[2].ids);
  EXPECT_EQ(tcask::kStatusIconImages, kSets[3].ids);
}

TEST(PictureResources, NothingElseIsEmbedded) {
  // Every nonzero number of every set, with numbers shared between sets counted once.
  std::set<int> used;
  for (const PictureSet& set : kSets)
    for (int number : set.ids.ids)
      if (number) used.insert(number);
  std::set<int> embedded;
  for (const hdi::core::Resource& resource : pluginResources()) {
    EXPECT_STREQ(resource.type, "PNGI");
    // insert reports false for a number already seen, which catches the same number embedded
    // twice.
    EXPECT_TRUE(embedded.insert(resource.number).second) << resource.number << " twice";
  }
  // Equality fails both for a picture no set uses and for a used number with no resource.
  EXPECT_EQ(embedded, used);
  EXPECT_EQ(hdi::core::findResource("PNGI", 12345), nullptr);
  // 24010 is embedded as "PNGI", so this null shows that the type is part of the lookup key.
  EXPECT_EQ(hdi::core::findResource("JPEG", 24010), nullptr);
}

// The host loads the module file, so the pictures must be in it, not only in the test archive.
TEST(PictureResources, TheModuleCarriesEveryPicture) {
  const std::string module =
      testing_support::readFile(std::filesystem::path(TYPECASK_PLUGINS_DIR) / "Typecask.so");
  ASSERT_FALSE(module.empty());
  for (const hdi::core::Resource& resource : pluginResources()) {
    const std::string png(reinterpret_cast<const char*>(resource.bytes), resource.size);
    EXPECT_NE(module.find(png), std::string::npos) << resource.number;
  }
}

TEST(PictureResources, LightAndDarkPicturesDiffer) {
  for (const PictureSet& set : kSets)
    for (size_t slot = 0; slot < 5; ++slot) {
      // Slots 0 to 4 hold the light pictures and slots 5 to 9 their dark twins at the same scale.
      const int light = set.ids.ids[slot], dark = set.ids.ids[slot + 5];
      // Sets that leave a scale empty, or use one picture for both themes, have nothing to
      // compare.
      if (!light || !dark || light == dark) continue;
      EXPECT_NE(bytesOf(light), bytesOf(dark)) << set.use << " " << light << "/" << dark;
    }
}

bool isGreen(uint32_t argb) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // Green must beat red and blue each by more than 60, so yellowish or cyan pixels fail.
  return g > r + 60 && g > b + 60;
}

bool isPale(uint32_t argb) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // Bright and nearly neutral: all channels above 200 and within 12 of each other.
  return r > 200 && g > 200 && b > 200 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
}

bool isGrey(uint32_t argb) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // The cap below 215 keeps a white knob from passing as a grey track.
  return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r < 215;
}

// The knob sits at a quarter of the width from one end; the track shows at the other.
TEST(PictureResources, SwitchOnIsGreenWithTheKnobRightAndOffIsGreyWithTheKnobLeft) {
  for (const bool on : {true, false})
    for (int slot = 0; slot < 10; ++slot) {
      // Both switch sets fill all 10 slots, so every light and dark scale is sampled.
      const int number = (on ? kSets[1] : kSets[2]).ids.ids[slot];
      SCOPED_TRACE(std::to_string(number));
      const auto pixels = testing_support::decodePng(bytesOf(number));
      ASSERT_FALSE(pixels.empty());
      const int y = pixels.height / 2;
      // These are fixed fractions of the width, so they scale with the picture. At 30 pixels wide
      // the samples are at x = 8 and x = 22; at 45 they are at 12 and 33.
      const int left = pixels.width * 8 / 30, right = pixels.width * 22 / 30;
      const uint32_t knob = pixels.at(on ? right : left, y);
      const uint32_t track = pixels.at(on ? left : right, y);
      EXPECT_TRUE(isPale(knob)) << std::hex << knob;
      EXPECT_TRUE(on ? isGreen(track) : isGrey(track)) << std::hex << track;
    }
}

}  // namespace
