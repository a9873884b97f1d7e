// The About box in a host in this process, for what the transcript does not show: which menu
// group it joins, the widgets' settings, and where the keyboard focus goes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "about/about.h"
#include "support/linked_host.h"
#include "support/session.h"

namespace {

using host::Desktop;
using testing_support::LinkedHost;
using testing_support::TemporaryHome;

// The group name is matched exactly, so a different case or a trailing space does not count as the
// same group.
constexpr char kGroup[] = "About Tessery Plugins";
constexpr int kOtherPlugin = 99;  // the owner of groups another of the maker's plug-ins made

// The host starts unstarted so a test can prepare menus before the plug-in starts. The other tests
// call `app.start()` first.
class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("TYPECASK_MAKER_WEBSITE"); }

  Desktop& desktop() { return app.host().desktop; }
  Desktop::Object& window(const std::string& title) {
    // Reports the missing title or name through the test's failure message.
    Desktop::Object* found = desktop().findWindow(title);
    EXPECT_NE(found, nullptr) << title;
    return *found;
  }
  Desktop::Object& widget(const std::string& windowTitle, const std::string& name) {
    Desktop::Object* found = desktop().findWidget(window(windowTitle), name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  // Clicks through the desktop as a person would, and reports the widget name and the desktop's
  // error text if the click is refused.
  void click(const std::string& windowTitle, const std::string& name) {
    std::string error;
    EXPECT_TRUE(desktop().act(widget(windowTitle, name), "click", error)) << name << ": " << error;
  }
  // Runs `inside` while the About dialog is up, as a person would, then closes it with OK.
  void withAboutDialog(const std::function<void()>& inside) {
    // The host calls `modalDriver` while the dialog's modal run is active. Pressing OK afterwards,
    // if the dialog is still open, ends that run so `showAboutDialog` can return. The driver is
    // cleared again because it holds `inside` by reference.
    app.host().modalDriver = [&](uint64_t) {
      inside();
      if (desktop().isModalOpen(window("About Typecask").id)) click("About Typecask", "OK");
    };
    // Runs the call as the first loaded module, the plug-in.
    app.host().runAsModule(app.host().modules().front().id, [] { theAbout->showAboutDialog(); });
    app.host().modalDriver = nullptr;
  }

  TemporaryHome home;
  LinkedHost app{{.start = false}};
};

// Each case lists groups made before start and which of them should receive the entry. For
// example, {"Tessery Plugins", kGroup, kGroup} uses index 1, the first exact match. Near-miss
// names get a new group owned by the plug-in.
TEST_F(AboutBoxTest, TheEntryJoinsTheFirstGroupOfExactlyThatName) {
  const struct {
    std::vector<std::string> existing;  // groups other plug-ins made before this one starts
    int used;                           // the index among them that gets the entry; -1: a new one
  } cases[] = {
      {{}, -1},
      {{kGroup}, 0},
      {{"about tessery plugins", "About Tessery Plugins ", "About"}, -1},
      {{"Tessery Plugins", kGroup, kGroup}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.existing));
    TemporaryHome fresh;
    LinkedHost local{{.start = false}};
    host::Menus& menus = local.host().menus;
    std::vector<uint64_t> made;
    for (const auto& name : c.existing)
      made.push_back(menus.createGroup(menus.builtinGroup(10), name, kOtherPlugin));
    ASSERT_TRUE(local.start());

    const host::Menus::Item* item = menus.find(kGroup, "Typecask...");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(theAbout->aboutMenuGroup.handle(), item->group);
    EXPECT_EQ(theAbout->aboutMenuItem.handle(), item->id);
    const host::Menus::Group* group = menus.group(item->group);
    EXPECT_EQ(group->parent, menus.builtinGroup(10));
    if (c.used >= 0) {
      EXPECT_EQ(item->group, made[c.used]);
    } else {
      EXPECT_EQ(group->owner, local.host().modules().front().id);
    }
    int named = 0;
    for (int i = 0; i < menus.groupCount(); ++i)
      named += menus.group(menus.groupAt(i))->name == kGroup;
    // No duplicate group appears: the exact-name count is the prior count, plus one only when a
    // new group was made.
    EXPECT_EQ(named, std::count(c.existing.begin(), c.existing.end(), kGroup) + (c.used < 0));
  }
}

TEST_F(AboutBoxTest, WidgetsCarryTheirStylesFacesAndImages) {
  ASSERT_TRUE(app.start());
  const struct {
    const char* name;
    const char* number;
    double value;
  } numbers[] = {
      {"#1", "style", 10},  // the Escape key's button
      {"Check for updates", "style", 30},
      {"Documentation", "style", 30},
      {"Support", "style", 30},
      {"Acknowledgements", "style", 30},
      {"OK", "style", 20},
      {"Version 25.1", "bold", 0},
      {"Version 25.1", "enabled", 1},
      {"#4", "bold", 0},  // the copyright line
      {"#4", "enabled", 1},
  };
  for (const auto& n : numbers) {
    SCOPED_TRACE(std::string(n.name) + " " + n.number);
    EXPECT_EQ(widget("About Typecask", n.name).number(n.number), n.value);
  }
  // The banner is a label, and picture 16500 fills both halves of its ten-number image list.
  const Desktop::Object& banner = widget("About Typecask", "#2");
  EXPECT_EQ(banner.kind, "label");
  EXPECT_EQ(banner.text("images"), "16500,0,0,0,0,16500,0,0,0,0");
  EXPECT_EQ(banner.text("rolloverImages"), "16500,0,0,0,0,16500,0,0,0,0");

  const Desktop::Object& panel = window("Typecask Help");
  EXPECT_EQ(panel.kind, "panel");
  // The panel icon lists the light help-icon pictures (20000, 20002, 20001), then the dark ones
  // (20005, 20007, 20006), in the same scale order in which they are drawn.
  EXPECT_EQ(panel.text("icon"), "20000,20002,20001,0,0,20005,20007,20006,0,0");
  EXPECT_EQ(panel.number("resizableH"), 1);
  EXPECT_EQ(panel.number("resizableV"), 1);
  // This minimum is the 336x200 that the session test sees when shrinking the panel.
  EXPECT_EQ(panel.number("minWidth"), 336);
  EXPECT_EQ(panel.number("minHeight"), 200);
  EXPECT_EQ(theAbout->versionText, "Version 25.1");
  EXPECT_EQ(theAbout->copyrightLabel.text(), theAbout->copyrightText);
}

TEST_F(AboutBoxTest, HelpButtonsAndAcknowledgementsGiveTheFocusBackToTheHost) {
  ASSERT_TRUE(app.start());
  const uint64_t view = theAbout->helpView.handle();
  // Before each click the view is given the focus, and after the click the focus must be back with
  // the host.
  for (const char* button : {"<", "Home", ">", "Open in browser"}) {
    SCOPED_TRACE(button);
    desktop().setNumber(window("Typecask Help").id, "visible", 1);
    desktop().setNumber(view, "focused", 1);
    click("Typecask Help", button);
    EXPECT_TRUE(desktop().focusIsWithHost());
  }
  withAboutDialog([&] {
    desktop().setNumber(view, "focused", 1);
    click("About Typecask", "Acknowledgements");
    EXPECT_TRUE(desktop().focusIsWithHost());
    // Acknowledgements also hands the focus back, and the dialog stays in its modal run.
    EXPECT_TRUE(desktop().isModalOpen(window("About Typecask").id));
  });
}

TEST_F(AboutBoxTest, OpenInBrowserOnABlankPageHandsOverAnEmptyAddress) {
  ASSERT_TRUE(app.start());
  app.host().runAsModule(app.host().modules().front().id, [] {
    // A new view that has never navigated stands in for the help view, so "Open in browser" hands
    // over an empty address ("url: ") and still hides the panel.
    theAbout->helpView.assign(hdi::core::WebView(hdi::core::Rect{{0, 0}, {10, 10}}));
    theAbout->helpPanel.addWidget(theAbout->helpView);
    theAbout->helpPanel.show();
    theAbout->onOpenInBrowser();
  });
  EXPECT_EQ(app.linesStartingWith("url:"), std::vector<std::string>{"url: "});
  EXPECT_FALSE(theAbout->helpPanel.isVisible());
}

TEST_F(AboutBoxTest, HandlersBeforeTheWindowsAreBuiltDoNothing) {
  ASSERT_TRUE(app.start());
  const size_t before = app.host().transcript.lines().size();
  app.host().runAsModule(app.host().modules().front().id, [] {
    // A default-constructed About has no windows or menus. Calling every handler on it must add
    // nothing to the transcript.
    qv::About unbuilt;
    for (auto handler :
         {&qv::About::showAboutDialog, &qv::About::closeAboutDialog, &qv::About::onBannerClick,
          &qv::About::onDocumentation, &qv::About::onSupport, &qv::About::onHelpPanelResize,
          &qv::About::onHelpBack, &qv::About::onHelpHome, &qv::About::onHelpForward,
          &qv::About::onOpenInBrowser, &qv::About::closeHelpPanel})
      (unbuilt.*handler)();
  });
  EXPECT_EQ(app.host().transcript.lines().size(), before);
}

TEST_F(AboutBoxTest, ShutDownRemovesWindowsAndMenusAndDeletesTheAboutBox) {
  ASSERT_TRUE(app.start());
  ASSERT_NE(theAbout, nullptr);
  // The handles are read before quitting, because quitting deletes the About box and sets
  // `theAbout` to null.
  const uint64_t dialog = theAbout->aboutDialog.handle();
  const uint64_t panel = theAbout->helpPanel.handle();
  const uint64_t group = theAbout->aboutMenuGroup.handle();
  app.host().quit();
  EXPECT_EQ(theAbout, nullptr);
  EXPECT_EQ(desktop().find(dialog), nullptr);
  EXPECT_EQ(desktop().find(panel), nullptr);
  EXPECT_EQ(app.host().menus.group(group), nullptr);
  EXPECT_EQ(app.host().menus.find(kGroup, "Typecask..."), nullptr);
}

}  // namespace
