// Pictures of the product panel as a person sees it, in both layouts and in several looks of
// the interface: the panel icon, the switch and the status icon each where the panel puts it.
#include <gtest/gtest.h>

#include <cmath>

#include "hdi/core/resources.h"
#include "support/panel_documents.h"
#include "support/png.h"
#include "support/session.h"

namespace {

using namespace testing_support;

constexpr double kTitleBar = 25;

Pixels resource(int number) {
  const auto* r = hdi::core::findResource("PNGI", number);
  return decodePng(r ? std::string(reinterpret_cast<const char*>(r->bytes), r->size) : "");
}

struct Place {
  double x, y, width, height;  // points, in the window below the title bar (y from the top)
};

// Whether the picture shows centred on the frame, as the host draws pictures.
bool showsAt(const Pixels& shot, int number, const Place& frame, double scale) {
  const Pixels picture = resource(number);
  const int x = int(std::lround(frame.x * scale + (frame.width * scale - picture.width) / 2));
  const int y = int(std::lround(frame.y * scale + (frame.height * scale - picture.height) / 2));
  return showsPicture(shot, picture, x, y);
}

TEST(PanelSnapshot, ShowsTheIconsAtTheirPlacesInBothLayouts) {
  const struct {
    const char* look;
    double scale;
    int panelIcon, switchOff, status;
  } looks[] = {
      {"light", 1, 16700, 24000, 25000},
      {"dark", 2, 16705, 24006, 25006},
      {"light", 1.5, 0, 24002, 25002},  // the framework's own panel icon at 1.5x
  };
  const Place panelIcon{2, 1, 24, 24};
  const Place toggle{6, kTitleBar + 8, 30, 16};
  const Place statusNormal{94, kTitleBar + 6, 23, 20};
  const Place statusFree{211, kTitleBar + 30, 23, 20};
  for (const auto& look : looks) {
    SCOPED_TRACE(std::string(look.look) + " " + std::to_string(look.scale));
    TemporaryHome home;
    const PanelDocuments documents(home.path() / "work");
    const auto normalFile = home.path() / "normal.png";
    const auto freeFile = home.path() / "free.png";
    const SessionResult result = runSession(
        std::string("option interface ") + look.look + "\noption scale " +
        std::to_string(look.scale) + "\nstart\nmenu \"Tool Palettes\" Typecask\n" +
        openCommand(documents.elsewhere) + "snapshot Typecask " +
        scriptQuoted(normalFile.string()) + "\nflyout Typecask useFreeMode\nsnapshot Typecask " +
        scriptQuoted(freeFile.string()) + "\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;

    const Pixels normal = decodePng(readFile(normalFile));
    ASSERT_FALSE(normal.empty());
    EXPECT_EQ(normal.width, std::lround(240 * look.scale));
    EXPECT_EQ(normal.height, std::lround((kTitleBar + 114) * look.scale));
    if (look.panelIcon) {
      EXPECT_TRUE(showsAt(normal, look.panelIcon, panelIcon, look.scale)) << "panel icon";
    }
    EXPECT_TRUE(showsAt(normal, look.switchOff, toggle, look.scale)) << "switch";
    EXPECT_TRUE(showsAt(normal, look.status, statusNormal, look.scale)) << "status icon";

    const Pixels free = decodePng(readFile(freeFile));
    ASSERT_FALSE(free.empty());
    EXPECT_EQ(free.height, std::lround((kTitleBar + 60) * look.scale));
    if (look.panelIcon) {
      EXPECT_TRUE(showsAt(free, look.panelIcon, panelIcon, look.scale)) << "panel icon";
    }
    EXPECT_TRUE(showsAt(free, look.status, statusFree, look.scale)) << "status icon moved";
    EXPECT_FALSE(showsAt(free, look.switchOff, toggle, look.scale)) << "the switch is hidden";
  }
}

}  // namespace
