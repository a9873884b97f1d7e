// Sets of image resource numbers ("PNGI" resources of the plug-in): light interface at scales
// 1x, 1.5x, 2x, 3x, 4x, then dark at the same scales; 0 means no image for that scale.
#pragma once

#include <array>
#include <string>

namespace hdi::core {

struct ImageIDs {
  ImageIDs() = default;
  // The six-number form: light 1x, 1.5x, 2x, then dark 1x, 1.5x, 2x.
  ImageIDs(int light1x, int light15x, int light2x, int dark1x, int dark15x, int dark2x)
      : ids{light1x, light15x, light2x, 0, 0, dark1x, dark15x, dark2x, 0, 0} {}
  ImageIDs(int light1x, int light15x, int light2x, int light3x, int light4x, int dark1x,
           int dark15x, int dark2x, int dark3x, int dark4x)
      : ids{light1x, light15x, light2x, light3x, light4x, dark1x, dark15x, dark2x, dark3x, dark4x} {
  }

  bool operator==(const ImageIDs&) const = default;
  // The number for that brightness and scale factor (1, 1.5, 2, 3 or 4; any other counts as
  // 1), possibly 0.
  int numberAt(bool dark, double scale) const;
  // The number of the picture the interface shows: the one for that scale, or the 1x one of
  // the same brightness when that scale has none.
  int shownNumber(bool dark, double scale) const;
  // "n,n,...": how the set travels to the host.
  std::string text() const;

  std::array<int, 10> ids{};
};

struct ImageWithRolloverIDs : ImageIDs {
  ImageWithRolloverIDs() = default;
  explicit ImageWithRolloverIDs(const ImageIDs& normal, const ImageIDs& rollover = ImageIDs())
      : ImageIDs(normal), rollover(rollover) {}

  ImageIDs rollover;
};

}  // namespace hdi::core
