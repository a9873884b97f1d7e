// The demo a newcomer runs (examples/demo.session): it plays to its end, narrates its steps,
// and leaves the poster's fonts beside it.
#include <gtest/gtest.h>

#include "support/documents.h"
#include "support/session.h"

namespace {

using namespace testing_support;

TEST(DemoSession, PlaysTheWholeStory) {
  TemporaryHome home;
  const auto folder = home.path() / "examples";
  std::filesystem::copy(std::filesystem::path(TYPECASK_SOURCE_DIR) / "examples", folder);
  // The demo names its files relative to the folder it runs in, as scripts/demo runs it.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const SessionResult result = runSession(readFile(folder / "demo.session"));
  std::filesystem::current_path(previous);

  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_TRUE(result.has("# Tool Palettes > Typecask opens the product panel.")) << "narrated";
  const std::vector<std::string> expected = {
      "dialog: Typecask",
      "panel: Typecask shown",
      "progress: Copying Font Files...",
      "progress: Copying Font Files...",
      "dialog: Enter a password",
      "alert: The password is incorrect.",
      "dialog: Enter a password",
      "alert: Typecask has saved the fonts for this document in the document's folder in a file "
      "named: Poster_fonts.zip",
      "panel: Typecask hidden",
  };
  EXPECT_EQ(result.linesStartingWith({"dialog:", "panel:", "progress:", "alert:"}), expected)
      << result.output;
  int status = -1;
  const std::string listing =
      commandOutput("unzip -l " + shellQuoted((folder / "Poster_fonts.zip").string()), &status);
  EXPECT_EQ(status, 0) << listing;
  for (const char* font : {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf", "DejaVuSerif.ttf"})
    EXPECT_NE(listing.find(font), std::string::npos) << listing;
  for (const char* picture : {"panel.png", "panel-free-mode.png"})
    EXPECT_TRUE(std::filesystem::exists(folder / picture)) << picture;
}

}  // namespace
