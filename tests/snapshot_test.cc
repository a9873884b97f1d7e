// Snapshots of windows, the host's own panel control and the look options: a window drawn with
// its widgets and pictures where the kit placed them, hidden widgets left out, disabled ones
// greyed; closing a panel as a person would; options a script gets wrong.
#include <gtest/gtest.h>

#include <cstdlib>

#include "hdi/core/controls.h"
#include "hdi/core/dialogs.h"
#include "hdi/core/resources.h"
#include "support/linked_host.h"
#include "support/png.h"

namespace {

using hdi::core::ImageIDs;
using hdi::core::ImageWithRolloverIDs;
using testing_support::decodePng;
using testing_support::HostHome;
using testing_support::LinkedHost;
using testing_support::Pixels;
using testing_support::readFile;
using testing_support::runSession;
using testing_support::showsPicture;
using testing_support::TemporaryHome;

// These are the picture sets the test panel's widgets use. The tests check single members against
// the snapshot, for example 24010 as the light switch and 24016 as the dark switch at twice the
// scale.
const ImageIDs kSwitchOn(24010, 24012, 24011, 24013, 24014, 24015, 24017, 24016, 24018, 24019);
const ImageIDs kStatus(25000, 25002, 25001, 25005, 25007, 25006);
const ImageIDs kPanelIcon(16700, 0, 16701, 16704, 0, 16705);
// The title bar's height at one times the scale; a window's snapshot is this plus its content
// height.
constexpr int kTitleBar = 25;

// When no PNGI resource has the number, an empty string is decoded instead of dereferencing a null
// pointer.
Pixels resource(int number) {
  const auto* r = hdi::core::findResource("PNGI", number);
  return decodePng(r ? std::string(reinterpret_cast<const char*>(r->bytes), r->size) : "");
}

// This returns the byte at the given shift; shifts 0, 8 and 16 pick the three colour channels of a
// packed value.
int channel(uint32_t rgb, int shift) {
  return int(rgb >> shift) & 0xFF;
}

// The product panel's shape, with one disabled and one hidden switch beside the real one.
struct PanelOnDesktop {
  // A 240 x 114 content area; the members are built in declaration order, so the panel exists
  // before the constructor adds the widgets to it.
  hdi::core::Panel panel{"Test Panel", {240, 114}, false, false, kPanelIcon};
  hdi::core::Button toggle{{{6, 8}, {30, 16}}, ImageWithRolloverIDs(kSwitchOn)};
  hdi::core::Label autoLabel{{38, 10}, "Auto ON", 200};
  hdi::core::Label status{{{94, 6}, {23, 20}}, kStatus};
  hdi::core::Button update{{123, 6}, "Update font archive", 111};
  hdi::core::Button greyed{{{150, 40}, {30, 16}}, ImageWithRolloverIDs(kSwitchOn)};
  hdi::core::Button hidden{{{200, 40}, {30, 16}}, ImageWithRolloverIDs(kSwitchOn)};
  hdi::core::Checkbox password{
      {6, 66}, "Require password to extract font archive", 228, hdi::core::Checkbox::Checked};
  hdi::core::TextField field{{64, 84}, "secret", 170, true};

  // Every widget is added first. Then one switch is disabled and one hidden, and only then is the
  // panel shown.
  PanelOnDesktop() {
    for (const hdi::core::Widget* w : std::initializer_list<const hdi::core::Widget*>{
             &toggle, &autoLabel, &status, &update, &greyed, &hidden, &password, &field})
      panel.addWidget(*w);
    greyed.setEnabled(false);
    hidden.setVisible(false);
    panel.show();
  }
};

// The file name is quoted in the command so a path with spaces stays one argument.
Pixels snapshot(LinkedHost& app, const std::string& window, const std::string& file) {
  std::string error;
  EXPECT_TRUE(app.run("snapshot " + window + " \"" + file + "\"\n", &error)) << error;
  return decodePng(readFile(file));
}

TEST(Snapshot, DrawsThePanelWithItsPicturesAtOneX) {
  LinkedHost app{{.home = HostHome::Temporary}};
  PanelOnDesktop desktop;
  // The process id in the name keeps test processes running at once from writing the same file.
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("typecask-snapshot-" + std::to_string(::getpid()) + ".png"))
                               .string();
  const Pixels shot = snapshot(app, "\"Test Panel\"", file);
  // The file is removed before the first assertion, so it goes even when the test stops there.
  std::filesystem::remove(file);
  ASSERT_FALSE(shot.empty()) << "no PNG written";
  EXPECT_EQ(shot.width, 240);
  // 25 + 114 = 139 rows: the title bar above the content.
  EXPECT_EQ(shot.height, kTitleBar + 114);

  EXPECT_TRUE(showsPicture(shot, resource(16700), 2, 1)) << "panel icon in the title bar";
  EXPECT_TRUE(showsPicture(shot, resource(24010), 6, kTitleBar + 8)) << "switch";
  // The 23 x 22 picture centred on its 23 x 20 frame.
  EXPECT_TRUE(showsPicture(shot, resource(25000), 94, kTitleBar + 6 - 1)) << "status icon";

  // The background is sampled at content (235, 110), right of the text field, which ends at x 64 +
  // 170 = 234.
  const uint32_t background = shot.rgb(235, kTitleBar + 110);
  // These loops scan the hidden switch's 30 x 16 frame: x 200 to 229 and content y 40 to 55.
  for (int y = kTitleBar + 40; y < kTitleBar + 56; ++y)
    for (int x = 200; x < 230; ++x)
      ASSERT_EQ(shot.rgb(x, y), background) << "hidden widget drawn at " << x << "," << y;

  // The disabled switch's track: its green mixed with the background, not the green itself.
  const Pixels on = resource(24010);
  // The same point, (8, 8) inside the frame, is taken from the switch picture and from the
  // disabled switch at content (150, 40).
  const uint32_t track = on.rgb(8, 8), greyed = shot.rgb(150 + 8, kTitleBar + 40 + 8);
  EXPECT_NE(greyed, track);
  // Each channel must lie between the track's and the background's, with one step of leeway for
  // rounding. For example, a track of 40 and a background of 230 allow 39 to 231.
  for (int shift : {0, 8, 16}) {
    const int low = std::min(channel(track, shift), channel(background, shift));
    const int high = std::max(channel(track, shift), channel(background, shift));
    EXPECT_GE(channel(greyed, shift), low - 1);
    EXPECT_LE(channel(greyed, shift), high + 1);
  }
  // On the channel at shift 8, the greyed pixel must be within 60 of the background, not merely a
  // darkened track.
  EXPECT_GT(channel(greyed, 8), channel(background, 8) - 60) << "greyed, not just darker";
}

// Everything doubles at scale 2: 480 x 278, the icon at (4, 2) and the switch at x 12. The status
// picture sits one row above its doubled frame top, as at one times the scale.
TEST(Snapshot, DrawsTheDarkInterfaceAtTwiceTheScale) {
  LinkedHost app{{.home = HostHome::Temporary, .darkInterface = true, .scale = 2}};
  PanelOnDesktop desktop;
  // This home only gives the PNG a place that goes away with it.
  TemporaryHome home;
  const std::string file = (home.path() / "panel.png").string();
  const Pixels shot = snapshot(app, "\"Test Panel\"", file);
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(shot.width, 480);
  EXPECT_EQ(shot.height, 2 * (kTitleBar + 114));
  EXPECT_TRUE(showsPicture(shot, resource(16705), 4, 2)) << "dark 2x panel icon";
  EXPECT_TRUE(showsPicture(shot, resource(24016), 12, 2 * (kTitleBar + 8))) << "dark 2x switch";
  EXPECT_TRUE(showsPicture(shot, resource(25006), 188, 2 * (kTitleBar + 6) - 1)) << "status";
  // The dark interface: a dark window background.
  const uint32_t background = shot.rgb(470, 2 * (kTitleBar + 110));
  // A dark background has its shift-8 channel below half intensity.
  EXPECT_LT(channel(background, 8), 0x80);
}

// Both buttons get the same options and a callback that does nothing; only the drawing is checked.
TEST(Snapshot, AModalDialogShowsTheFrameworkButtonsBelowItsContent) {
  LinkedHost app{{.home = HostHome::Temporary}};
  struct Nothing {
    void run() {}
  } nothing;
  const hdi::core::ModalDialog::ButtonOptions button(
      true, HDI_CORE_CALLBACK(Nothing, &nothing, run), true);
  hdi::core::ModalDialog prompt("Enter a password", {300, 50}, button, button);
  TemporaryHome home;
  const Pixels shot = snapshot(app, "modal", (home.path() / "prompt.png").string());
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(shot.width, 300);
  // Buttons at y 60, 22 high, and a margin of 10 under them.
  EXPECT_EQ(shot.height, kTitleBar + 92);
  // The OK button (the default look) fills its frame with the accent colour.
  const uint32_t ok = shot.rgb(300 - 90 + 10, kTitleBar + 60 + 4);
  EXPECT_GT(channel(ok, 0), channel(ok, 16) + 60) << std::hex << ok;
}

TEST(ClosePanel, HidesAShownPanelAndTellsItsOwner) {
  LinkedHost app{{.home = HostHome::Temporary}};
  std::vector<std::string> events;
  // The sink records each event as the object's title and the event's name. Only the close should
  // produce one.
  app.host().desktop.setEventSink(
      [&](const host::Desktop::Object& object, const std::string& event) {
        events.push_back(object.text("title") + " " + event);
      });
  PanelOnDesktop desktop;
  // The help panel is built but never shown, so both listings report it hidden.
  hdi::core::Panel help("Test Help", {600, 800}, true, true, ImageIDs());
  // The mark limits linesSinceMark to the output of the commands run after it.
  app.mark();
  std::string error;
  ASSERT_TRUE(app.run("show panels\nclose-panel \"Test Panel\"\nshow panels\n", &error)) << error;
  // The first listing shows the test panel visible. Closing it prints "panel: Test Panel hidden",
  // and the second listing shows both panels hidden.
  const std::vector<std::string> expected = {
      "panel \"Test Panel\" visible", "panel \"Test Help\" hidden", "panel: Test Panel hidden",
      "panel \"Test Panel\" hidden",  "panel \"Test Help\" hidden",
  };
  // The product's own panels are on the desktop too; only the test's matter here.
  std::vector<std::string> ours;
  for (const auto& line : app.linesSinceMark())
    if (line.find("Test ") != std::string::npos) ours.push_back(line);
  EXPECT_EQ(ours, expected);
  EXPECT_EQ(events, std::vector<std::string>{"Test Panel closed"});
  EXPECT_FALSE(desktop.panel.isVisible());

  struct Refusal {
    const char* command;
    const char* reason;
  } refusals[] = {
      {"close-panel \"Test Panel\"", "the panel \"Test Panel\" is not shown"},
      {"close-panel \"Test Help\"", "the panel \"Test Help\" is not shown"},
      {"close-panel Nowhere", "no window \"Nowhere\""},
      {"close-panel", "usage: close-panel WINDOW"},
  };
  // Each refused command must fail with its reason in the error text. Closing the test panel again
  // counts as refused, since it is no longer shown.
  for (const Refusal& r : refusals) {
    EXPECT_FALSE(app.run(std::string(r.command) + "\n", &error)) << r.command;
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
  }
  // A floating dialog is a window but not a panel, so close-panel refuses it too.
  hdi::core::FloatingDialog floating("Message", {200, 100});
  floating.show();
  EXPECT_FALSE(app.run("close-panel Message\n", &error));
  EXPECT_NE(error.find("\"Message\" is not a panel"), std::string::npos) << error;
  // No refusal adds an event: the one close is still the only one.
  EXPECT_EQ(events.size(), 1u);
}

TEST(SnapshotSession, RefusesWhatAPersonCouldNotAsk) {
  TemporaryHome home;
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"option scale 2.5\n", "the scale must be 1, 1.5, 2, 3 or 4, not \"2.5\""},
      {"option interface dim\n", "expected light or dark, not \"dim\""},
      {"start\noption interface dark\n", "option interface must come before start"},
      {"start\noption scale 2\n", "option scale must come before start"},
      {"start\nsnapshot Nowhere out.png\n", "no window \"Nowhere\""},
      {"start\nsnapshot Typecask\n", "usage: snapshot WINDOW FILE.png"},
  };
  // Each bad script must end the session with exit code 1 and the matching message on the error
  // output.
  for (const Case& c : cases) {
    const auto result = runSession(c.script);
    EXPECT_EQ(result.exitCode, 1) << c.script;
    EXPECT_NE(result.errorOutput.find(c.message), std::string::npos)
        << c.script << result.errorOutput;
  }
  // A valid pair of options, with a fractional scale, set before start, is accepted.
  const auto fine = runSession("option interface dark\noption scale 1.5\nstart\nquit\n");
  EXPECT_EQ(fine.exitCode, 0) << fine.errorOutput;
}

TEST(SnapshotSession, ReportsWhatItCannotWriteOrDraw) {
  LinkedHost app{{.home = HostHome::Temporary}};
  PanelOnDesktop desktop;
  std::string error;
  // The folder in this path does not exist, so the PNG cannot be written.
  EXPECT_FALSE(app.run("snapshot \"Test Panel\" /nonexistent-folder/panel.png\n", &error));
  EXPECT_NE(error.find("cannot write the snapshot /nonexistent-folder/panel.png"),
            std::string::npos)
      << error;

  // A window 40000 wide cannot be drawn, and no file may be left behind when that happens.
  hdi::core::FloatingDialog huge("Huge", {40000, 100});
  TemporaryHome home;
  const auto file = home.path() / "huge.png";
  EXPECT_FALSE(app.run("snapshot Huge \"" + file.string() + "\"\n", &error));
  EXPECT_NE(error.find("cannot draw the window \"Huge\""), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
