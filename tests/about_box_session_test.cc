// The About box as a person meets it: the real module in `typecask-host`, driven by session
// scripts, judged by the transcript.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/session.h"

namespace {

using testing_support::runSession;
using testing_support::SessionResult;
using testing_support::TemporaryHome;
using Lines = std::vector<std::string>;

constexpr char kOpenAbout[] = "menu \"About Tessery Plugins\" \"Typecask...\"\n";

// The blocks that `show` printed for windows whose first line begins with `header`.
std::vector<Lines> shownBlocks(const SessionResult& result, const std::string& header) {
  // Collects the blocks printed by `show`: a line starting with `header` opens a new block, and
  // each following line that starts with two spaces joins it. Widgets and their more deeply
  // indented images also start with two spaces, so they join too. Any other line ends the block.
  // For example, a "window modal" header, then two "  button" lines, then "dialog: ..." gives one
  // block of three lines.
  std::vector<Lines> blocks;
  bool inBlock = false;
  for (const auto& line : result.lines()) {
    // `rfind(prefix, 0) == 0` is a starts-with test. A second header line inside a block starts a
    // new block rather than joining the old one.
    if (line.rfind(header, 0) == 0) {
      blocks.push_back({line});
      inBlock = true;
    } else if (inBlock && line.rfind("  ", 0) == 0) {
      blocks.back().push_back(line);
    } else {
      inBlock = false;
    }
  }
  return blocks;
}

// The web view's line of every `show "Typecask Help"`.
Lines webViewLines(const SessionResult& result) {
  // Keeps only the "  webview " lines from Help panel blocks, one per `show`, in transcript order.
  // The navigation tests compare these lines step by step.
  Lines found;
  for (const auto& block : shownBlocks(result, "window panel \"Typecask Help\""))
    for (const auto& line : block)
      if (line.rfind("  webview ", 0) == 0) found.push_back(line);
  return found;
}

// Counts whole lines that match exactly, so a longer line that only starts with `line` is not
// counted.
long count(const SessionResult& result, const std::string& line) {
  const auto all = result.lines();
  return std::count(all.begin(), all.end(), line);
}

std::string webView(const std::string& address, const std::string& size, int page, int pages,
                    int reloads = 0) {
  return "  webview \"" + address + "\" at 0,0 size " + size + " enabled visible page " +
         std::to_string(page) + " of " + std::to_string(pages) + " reloads " +
         std::to_string(reloads);
}

// The full block for the dialog while it is shown. Its first button has empty text and a 0x22 size
// at x 310, outside the 300-wide window. The banner label holds picture 16500 at its drawn 300x104
// size.
const Lines kAboutDialog = {
    "window modal \"About Typecask\" 300x288 visible",
    "  button \"\" at 310,0 size 0x22 enabled visible",
    "  label \"\" at 0,0 size 300x104 enabled visible",
    "    image 16500 300x104",
    "  label \"Version 25.1\" at 20,116 size 270x16 enabled visible",
    "  label \"Copyright \u00A9 2025 Tessery. All rights reserved.\" at 20,130 size 270x16 enabled "
    "visible",
    "  button \"Check for updates\" at 20,196 size 155x22 enabled visible",
    "  button \"Documentation\" at 20,224 size 155x22 enabled visible tooltip \"Open online "
    "documentation in your browser\"",
    "  button \"Support\" at 185,224 size 95x22 enabled visible tooltip \"Open online support in "
    "your browser\"",
    "  button \"Acknowledgements\" at 20,252 size 155x22 enabled visible",
    "  button \"OK\" at 185,252 size 95x22 enabled visible",
};

// The addresses are built from this site. `kSiteSetting` passes the same site with a trailing
// slash, so a doubled slash would make every address comparison fail.
const std::string kSite = "https://docs.test";
const std::string kDocumentation = kSite + "/documentation/typecask-documentation/";
const std::string kSupport = kSite + "/support/";
// A trailing slash of the setting is not doubled in the addresses.
const std::vector<std::string> kSiteSetting = {"TYPECASK_MAKER_WEBSITE=" + kSite + "/"};

// The environment is cleared first so that a TYPECASK_MAKER_WEBSITE from the shell running the
// tests cannot change the addresses. Each test passes the variable to `runSession` itself when it
// needs it.
class AboutBoxSession : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("TYPECASK_MAKER_WEBSITE"); }
  TemporaryHome home;
};

TEST_F(AboutBoxSession, TheMenuEntryShowsTheSameDialogEveryTime) {
  // Opens the dialog twice. The first is closed with OK and the second with "#1", and each is
  // shown before closing. A final `show` captures the closed state.
  const auto result = runSession(std::string("start\nshow menus\n") + kOpenAbout +
                                 "show \"About Typecask\"\n"
                                 "click \"About Typecask\" \"OK\"\n" +
                                 kOpenAbout +
                                 "show \"About Typecask\"\n"
                                 "click \"About Typecask\" \"#1\"\n"
                                 "show \"About Typecask\"\n"
                                 "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_TRUE(result.has("menu: added group About > About Tessery Plugins"));
  EXPECT_TRUE(result.has("menu: added About > About Tessery Plugins > Typecask..."));
  EXPECT_TRUE(result.has("  About > About Tessery Plugins > Typecask..."));
  // Each menu choice logs one "dialog:" line, so two openings give exactly 2.
  EXPECT_EQ(count(result, "dialog: About Typecask"), 2);
  const auto blocks = shownBlocks(result, "window modal \"About Typecask\"");
  // Three `show` commands give three blocks: two while the dialog is open and one after "#1"
  // closed it.
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0], kAboutDialog);
  EXPECT_EQ(blocks[1], kAboutDialog);
  // The invisible first button closes it too (the Escape key's button).
  EXPECT_EQ(blocks[2][0], "window modal \"About Typecask\" 300x288 hidden");
  // Quitting removes the group the plug-in added at start.
  EXPECT_TRUE(result.has("menu: removed group About > About Tessery Plugins"));
}

TEST_F(AboutBoxSession, DialogButtonsCloseItAndShowTheirPageInTheHelpPanel) {
  // Each widget and the address it should open. The banner ("#2") opens the bare site.
  const struct {
    const char* widget;
    std::string address;
  } cases[] = {
      {"Documentation", kDocumentation}, {"Support", kSupport}, {"#2", kSite},  // the banner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.widget);
    // A fresh TemporaryHome for each case keeps the cases from sharing state.
    TemporaryHome fresh;
    const auto result =
        runSession(std::string("start\n") + kOpenAbout + "click \"About Typecask\" \"" + c.widget +
                       "\"\n"
                       "show \"About Typecask\"\n"
                       "show \"Typecask Help\"\n" +
                       kOpenAbout +
                       "click \"About Typecask\" \"Support\"\n"
                       "show \"Typecask Help\"\n",
                   kSiteSetting);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    // The first modal block is the `show` right after the click, so the click has already hidden
    // the dialog.
    EXPECT_EQ(shownBlocks(result, "window modal")[0][0],
              "window modal \"About Typecask\" 300x288 hidden");
    // Shown by the choice itself, not first by the Support that follows; the second choice
    // finds it shown and only navigates.
    EXPECT_EQ(result.linesStartingWith({"window panel \"Typecask Help\""}),
              Lines(2, "window panel \"Typecask Help\" 600x800 visible"));
    EXPECT_EQ(count(result, "panel: Typecask Help shown"), 1);
    // The panel's history already holds the documentation page as entry 1. The chosen page
    // therefore becomes 2 of 2, and the later Support becomes 3 of 3.
    EXPECT_EQ(webViewLines(result),
              (Lines{webView(c.address, "600x764", 2, 2), webView(kSupport, "600x764", 3, 3)}));
  }
}

// Precedence of the site. The environment variable wins over the host preference, and with neither
// set the built-in site is used.
TEST_F(AboutBoxSession, TheSiteComesFromTheEnvironmentThenTheHostPreferences) {
  const struct {
    const char* environment;  // empty: unset
    const char* hostPreference;
    const char* documentation;
  } cases[] = {
      {"", "", "https://tessery.example/documentation/typecask-documentation/"},
      {"", "https://pref.test", "https://pref.test/documentation/typecask-documentation/"},
      {"http://127.0.0.1:8080/", "https://pref.test",
       "http://127.0.0.1:8080/documentation/typecask-documentation/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.documentation);
    TemporaryHome fresh;
    std::string script;
    // Empty strings mean "not set", so no option line or environment entry is added.
    if (*c.hostPreference)
      script +=
          std::string("option host-pref Qv makerWebSite \"\\\"") + c.hostPreference + "\\\"\"\n";
    script += "start\nshow \"Typecask Help\"\nquit\n";
    std::vector<std::string> environment;
    if (*c.environment)
      environment.push_back(std::string("TYPECASK_MAKER_WEBSITE=") + c.environment);
    const auto result = runSession(script, environment);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    const auto lines = shownBlocks(result, "window panel \"Typecask Help\"");
    ASSERT_EQ(lines.size(), 1u);
    // Index 2 is the third line of the panel block, after the window header and the icon. Only the
    // startup load has happened, so the history is 1 of 1.
    EXPECT_EQ(lines[0][2], std::string("  webview \"") + c.documentation +
                               "\" at 0,0 size 600x764 enabled visible page 1 of 1 reloads 0");
  }
}

TEST_F(AboutBoxSession, AcknowledgementsAlertLeavesTheDialogOpen) {
  const auto result = runSession(std::string("start\n") + kOpenAbout +
                                 "click \"About Typecask\" \"Acknowledgements\"\n"
                                 "show \"About Typecask\"\n"
                                 "click \"About Typecask\" \"OK\"\n"
                                 "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.linesStartingWith({"alert:"}),
            Lines{"alert: This product was built using Hot Door CORE ; (https://hotdoor.example)"});
  // The alert did not close the dialog. The first shown block is still the full open dialog, and
  // OK then closes it.
  EXPECT_EQ(shownBlocks(result, "window modal")[0], kAboutDialog);
}

TEST_F(AboutBoxSession, HelpPanelContentFollowsThePanelSize) {
  const auto result = runSession(std::string("start\n") + kOpenAbout +
                                     "click \"About Typecask\" \"Documentation\"\n"
                                     "show \"Typecask Help\"\n"
                                     "resize \"Typecask Help\" 336 200\n"
                                     "show \"Typecask Help\"\n"
                                     "resize \"Typecask Help\" 100 50\n"
                                     "show \"Typecask Help\"\n"
                                     "resize \"Typecask Help\" 601.5 801\n"
                                     "show \"Typecask Help\"\n"
                                     "quit\n",
                                 kSiteSetting);
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  // Builds the expected panel block. For the sizes used, the view is the panel height less 36
  // (800→764), and the buttons sit at height less 30 (800→770). "Open in browser" sits at half the
  // width less 24 (601.5→276.75), and "Close" at the width less 86 (600→514).
  const auto panel = [](const std::string& size, const std::string& view, const std::string& y,
                        const std::string& openX, const std::string& closeX) {
    return Lines{
        "window panel \"Typecask Help\" " + size + " visible",
        "  icon 20000 24x23",
        webView(kDocumentation, view, 2, 2),
        "  button \"<\" at 6," + y + " size 20x22 enabled visible",
        "  button \"Home\" at 32," + y + " size 80x22 enabled visible",
        "  button \">\" at 118," + y + " size 20x22 enabled visible",
        "  button \"Open in browser\" at " + openX + "," + y + " size 100x22 enabled visible",
        "  button \"Close\" at " + closeX + "," + y + " size 80x22 enabled visible",
    };
  };
  // Resizing to 100x50 leaves the panel at 336x200, so the block is identical to the 336x200 one.
  // Fractional sizes are kept as given.
  const auto minimum = panel("336x200", "336x164", "170", "144", "250");
  EXPECT_EQ(shownBlocks(result, "window panel"),
            (std::vector<Lines>{panel("600x800", "600x764", "770", "276", "514"), minimum,
                                minimum,  // it cannot be made smaller
                                panel("601.5x801", "601.5x765", "771", "276.75", "515.5")}));
}

TEST_F(AboutBoxSession, NavigationButtonsMoveThroughTheWebViewHistory) {
  // Each step, then the web view's address, place in the history and reloads after it.
  const struct {
    const char* commands;
    std::string address;
    int page, pages, reloads;
  } steps[] = {
      {"menu \"About Tessery Plugins\" \"Typecask...\"\nclick \"About Typecask\" \"Documentation\"",
       kDocumentation, 2, 2, 0},
      {"menu \"About Tessery Plugins\" \"Typecask...\"\nclick \"About Typecask\" \"Support\"",
       kSupport, 3, 3, 0},
      {"click \"Typecask Help\" \"<\"", kDocumentation, 2, 3, 0},
      {"click \"Typecask Help\" \"<\"", kDocumentation, 1, 3, 0},
      {"click \"Typecask Help\" \"<\"", kDocumentation, 1, 3, 0},
      {"click \"Typecask Help\" \">\"", kDocumentation, 2, 3, 0},
      {"click \"Typecask Help\" \">\"", kSupport, 3, 3, 0},
      {"click \"Typecask Help\" \">\"", kSupport, 3, 3, 0},
      {"click \"Typecask Help\" \"Home\"", kDocumentation, 4, 4, 0},
      {"hold alt\nclick \"Typecask Help\" \"Home\"", kDocumentation, 5, 5, 1},
      // Going somewhere from the middle of the history drops the pages ahead.
      {"hold none\nclick \"Typecask Help\" \"<\"\nclick \"Typecask Help\" \"<\"", kSupport, 3, 5,
       1},
      {"click \"Typecask Help\" \"Home\"", kDocumentation, 4, 4, 1},
  };
  // A `show` follows every step, so `webViewLines` yields exactly one line per step, in step
  // order.
  std::string script = "start\n";
  Lines expected;
  for (const auto& step : steps) {
    script += std::string(step.commands) + "\nshow \"Typecask Help\"\n";
    expected.push_back(webView(step.address, "600x764", step.page, step.pages, step.reloads));
  }
  // In the steps, "<" stops at page 1 and ">" stops at the last page. Home adds a new entry (4 of
  // 4). Home with alt held still adds an entry (5 of 5) and raises the reload count to 1. Two "<"
  // steps reach Support at 3 of 5, and Home from there drops entries 4 and 5, giving 4 of 4.
  const auto result = runSession(script + "quit\n", kSiteSetting);
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(webViewLines(result), expected);
}

TEST_F(AboutBoxSession, OpenInBrowserHandsOverTheAddressAndHidesThePanel) {
  const auto result = runSession(std::string("start\n") + kOpenAbout +
                                     "click \"About Typecask\" \"Support\"\n"
                                     "click \"Typecask Help\" \"Open in browser\"\n" +
                                     kOpenAbout +
                                     "click \"About Typecask\" \"Documentation\"\n"
                                     "click \"Typecask Help\" \"Close\"\n"
                                     "quit\n",
                                 kSiteSetting);
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  // Only "panel:", "url:" and "dialog:" lines are kept. "Open in browser" logs the Support address
  // and then hides the panel. The second choice shows the panel again, and "Close" hides it.
  EXPECT_EQ(result.linesStartingWith({"panel:", "url:", "dialog:"}),
            (Lines{"dialog: About Typecask", "panel: Typecask Help shown", "url: " + kSupport,
                   "panel: Typecask Help hidden", "dialog: About Typecask",
                   "panel: Typecask Help shown", "panel: Typecask Help hidden"}));
}

TEST_F(AboutBoxSession, APanelTheHostShowsAtOnceGetsTheDocumentationAddressTwice) {
  // Whether the host shows the panel by itself at start. When it does, the documentation address
  // is loaded a second time (2 of 2). When it does not, the panel stays hidden with one entry (1
  // of 1).
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open);
    TemporaryHome fresh;
    const auto result = runSession(std::string("option open-panels ") + (open ? "on" : "off") +
                                       "\nstart\nshow \"Typecask Help\"\nquit\n",
                                   kSiteSetting);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    const auto blocks = shownBlocks(result, "window panel \"Typecask Help\"");
    ASSERT_EQ(blocks.size(), 1u);
    const std::string shown = open ? "visible" : "hidden";
    EXPECT_EQ(blocks[0][0], "window panel \"Typecask Help\" 600x800 " + shown);
    EXPECT_EQ(blocks[0][1], "  icon 20000 24x23");
    EXPECT_EQ(blocks[0][2], webView(kDocumentation, "600x764", open ? 2 : 1, open ? 2 : 1));
  }
}

TEST_F(AboutBoxSession, AnInactivePluginHasNoAboutEntry) {
  // With these host options the plug-in adds no About group. The menu command then fails, and the
  // session ends with exit code 1 and the runner's error.
  const auto result = runSession(
      "option host-version 28\n"
      "option host-pref QvTypecask-29 launchedThisVersion 2\n"
      "start\nshow menus\n" +
      std::string(kOpenAbout));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output.find("About Tessery Plugins"), std::string::npos) << result.output;
  EXPECT_NE(result.errorOutput.find("no menu item \"Typecask...\""), std::string::npos);
}

TEST_F(AboutBoxSession, QuitWaitsUntilTheDialogIsClosed) {
  // Quitting while the modal dialog runs is refused, so the session exits with 1.
  const auto result = runSession(std::string("start\n") + kOpenAbout + "quit\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.errorOutput.find("a modal dialog is open"), std::string::npos)
      << result.errorOutput;
  // The host still shuts the plug-in down properly once the dialog's run has ended.
  EXPECT_TRUE(result.has("menu: removed group About > About Tessery Plugins"));
}

}  // namespace
