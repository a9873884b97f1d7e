// The plug-in's life cycle in a host: set-up, the suites it acquires and releases, tear-down.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/globals.h"
#include "plugin/host_suites.h"
#include "plugin/plugin.h"
#include "sdk/platform_suites.h"
#include "support/linked_host.h"
#include "support/session.h"

namespace {

using testing_support::LinkedHost;
using testing_support::TemporaryHome;

// Keeps, in logged order, only the registry log lines containing a quote followed by AI, so the
// suites whose quoted names start with AI (the AIATE one too) are compared and all other suite
// traffic drops out.
std::vector<std::string> productSuiteLines(const host::SuiteRegistry& suites) {
  std::vector<std::string> lines;
  for (const auto& line : suites.log())
    if (line.find("\"AI") != std::string::npos) lines.push_back(line);
  return lines;
}

// Each entry is a suite as the registry log writes it, quoted name then version, in the order the
// plug-in is expected to acquire and release them.
const char* const kTwelve[] = {
    "\"AI Document Suite\" 21", "\"AI Array Suite\" 6",          "\"AI Dictionary Suite\" 10",
    "\"AI Entry Suite\" 7",     "\"AI Matching Art Suite\" 7",   "\"AI Text Frame Suite\" 4",
    "\"AI Font Suite\" 6",      "\"AI File Path Suite\" 8",      "\"AI MdMemory Suite\" 3",
    "\"AIATE Paint Suite\" 3",  "\"AI Unicode String Suite\" 9", "\"AI User Suite\" 21",
};

TEST(Lifecycle, SetsUpNamesAndTearsDownThePlugin) {
  TemporaryHome home;
  // Starting by hand lets the test assert that start succeeded before it reads the globals.
  LinkedHost app{{.start = false}};
  ASSERT_TRUE(app.start());
  ASSERT_NE(thePlugin, nullptr);
  ASSERT_NE(hdi::core::Plugin::current(), nullptr);
  EXPECT_EQ(hdi::core::Plugin::current()->name(), "Typecask Plugin");
  EXPECT_EQ(thePlugin->corePlugin, hdi::core::Plugin::current());
  EXPECT_TRUE(thePlugin->lastPromptPassword.empty());
  EXPECT_FALSE(thePlugin->archivedHere);
  // Quitting runs the tear-down, which must clear both the global plug-in pointer and the
  // library's current plug-in.
  app.host().quit();
  EXPECT_EQ(thePlugin, nullptr);
  EXPECT_EQ(hdi::core::Plugin::current(), nullptr);
}

// What a person sees of the product's own items: made at start-up in their order, and at
// shut-down the menu items removed before the panel goes.
TEST(Lifecycle, MakesAndRemovesTheMenuItemsAndThePanelInOrder) {
  TemporaryHome home;
  LinkedHost app{{.start = false}};
  ASSERT_TRUE(app.start());
  EXPECT_EQ(app.linesStartingWith("menu: added T"),
            (std::vector<std::string>{"menu: added Tool Palettes > Typecask",
                                      "menu: added Type Utilities > Extract Typecask Archive..."}));
  ASSERT_FALSE(thePlugin->productPanel.isEmpty());
  ASSERT_FALSE(thePlugin->passwordDialog.isEmpty());
  // Shown first, so the panel is open when the shutdown begins and its hiding appears among the
  // shutdown lines.
  thePlugin->productPanel.show();
  // Handles share their object: these become empty only when the product destroys it.
  hdi::core::Panel panel;
  panel.assign(thePlugin->productPanel);
  hdi::core::ModalDialog prompt;
  prompt.assign(thePlugin->passwordDialog);
  const size_t before = app.host().transcript.lines().size();
  app.host().quit();
  EXPECT_TRUE(panel.isEmpty());
  EXPECT_TRUE(prompt.isEmpty());
  const auto& lines = app.host().transcript.lines();
  std::vector<std::string> product;
  // Keeps, in order, the lines written by the quit that mention the product's name but not the
  // second name; the comparison then requires both menu removals before the panel is hidden.
  for (size_t i = before; i < lines.size(); ++i)
    if (lines[i].find("Typecask") != std::string::npos &&
        lines[i].find("Tessery") == std::string::npos)
      product.push_back(lines[i]);
  EXPECT_EQ(product,
            (std::vector<std::string>{"menu: removed Tool Palettes > Typecask",
                                      "menu: removed Type Utilities > Extract Typecask Archive...",
                                      "panel: Typecask hidden"}));
}

// Relies on the earlier tests having quit their hosts; tear-down given a null argument must then
// leave the global null and not fail.
TEST(Lifecycle, TeardownWithoutAPluginDoesNothing) {
  ASSERT_EQ(thePlugin, nullptr);
  pluginTeardown(nullptr);
  EXPECT_EQ(thePlugin, nullptr);
}

TEST(Lifecycle, AcquiresAndReleasesTheHostSuitesInTableOrder) {
  TemporaryHome home;
  // The preference suite is the one whose pointer decides: offer it, so it gets set.
  static const int preferenceTable = 0;
  sAIPreference = nullptr;
  for (int run = 0; run < 2; ++run) {
    LinkedHost app{{.start = false}};
    app.host().suites.add(kAIPreferenceSuite, kAIPreferenceSuiteVersion, &preferenceTable);
    ASSERT_TRUE(app.start());
    app.host().quit();
    // The host offers the suites the product calls and lacks the four it never calls.
    const auto offered = [](const char* suite) {
      for (const char* lacking : {"Matching Art", "Text Frame", "MdMemory", "AIATE Paint"})
        if (std::string(suite).find(lacking) != std::string::npos) return false;
      return true;
    };
    std::vector<std::string> expected;
    // Expected log: twelve acquires in table order, the preference acquire in the first run only,
    // twelve releases in the same order, then the preference release.
    for (const char* suite : kTwelve)
      expected.push_back(std::string("acquire ") + suite + (offered(suite) ? " ok" : " refused"));
    // Acquired only while its pointer is empty: the pointer outlives the first run.
    if (run == 0) expected.push_back("acquire \"AI Preference Suite\" 7 ok");
    for (const char* suite : kTwelve)
      expected.push_back(std::string("release ") + suite + (offered(suite) ? " ok" : " refused"));
    // The pointer is still set from the first run, so the second run releases the suite too, and
    // that run's host logs the release as refused.
    expected.push_back(run == 0 ? "release \"AI Preference Suite\" 7 ok"
                                : "release \"AI Preference Suite\" 7 refused");
    EXPECT_EQ(productSuiteLines(app.host().suites), expected) << "run " << run;
  }
  // No release cleared the pointer; the reset below keeps later tests from inheriting it.
  EXPECT_EQ(sAIPreference, reinterpret_cast<const AIPreferenceSuite*>(&preferenceTable));
  sAIPreference = nullptr;
}

// What the host sees of a shut-down, in order: windows destroyed, the product's suites
// released, and the preferences file whenever it changed since the last of these. It watches
// through the host's own desktop suite and basic suite, each with one call wrapped.
class ShutdownWatch {
 public:
  // Must be built before the plug-in starts. It copies the host's desktop suite table into
  // desktop_, swaps the copy's destroy for the static wrapper, registers the copy under the same
  // name and version, and patches ReleaseSuite in place in the host's basic suite. The wrappers
  // are stateless function pointers, so the static active_ routes them to this watch, and only one
  // watch may exist at a time.
  ShutdownWatch(host::Host& host, std::filesystem::path prefsFile)
      : host_(host), basic_(*host.basicSuite()), prefsFile_(std::move(prefsFile)) {
    const void* table = nullptr;
    host.suites.acquire(kPlatformDesktopSuite, kPlatformDesktopSuiteVersion, &table);
    host.suites.release(kPlatformDesktopSuite, kPlatformDesktopSuiteVersion);
    desktop_ = *static_cast<const PlatformDesktopSuite*>(table);
    hostDestroy_ = desktop_.destroy;
    desktop_.destroy = destroy;
    host.suites.add(kPlatformDesktopSuite, kPlatformDesktopSuiteVersion, &desktop_);
    hostRelease_ = basic_.ReleaseSuite;
    basic_.ReleaseSuite = release;
    active_ = this;
  }
  ~ShutdownWatch() {
    if (host_.running()) host_.quit();  // while the wrapped desktop suite still exists
    basic_.ReleaseSuite = hostRelease_;
    active_ = nullptr;
  }
  ShutdownWatch(const ShutdownWatch&) = delete;
  ShutdownWatch& operator=(const ShutdownWatch&) = delete;

  // From now on.
  void begin() {
    lastPrefs_ = testing_support::readFile(prefsFile_);
    events_.clear();
    watching_ = true;
  }
  const std::vector<std::string>& events() const { return events_; }

 private:
  // Rereads the preferences file before each event and, if it changed since the last reading, puts
  // "preferences written" ahead of that event; a save between destroying the help panel and the
  // update dialog therefore lands between those two entries.
  void note(const std::string& event) {
    if (!watching_) return;
    const std::string prefs = testing_support::readFile(prefsFile_);
    if (prefs != lastPrefs_) events_.push_back("preferences written");
    lastPrefs_ = prefs;
    events_.push_back(event);
  }
  // Notes only the objects that the host's desktop knows as windows, by kind and title, and always
  // forwards to the host's own destroy.
  static void destroy(uint64_t object) {
    const auto* window = host::Host::current().desktop.find(object);
    if (window && window->window)
      active_->note("destroy " + window->kind + " " + window->text("title"));
    active_->hostDestroy_(object);
  }
  // Notes releases of suites whose names start with AI, and passes the host's result through
  // unchanged.
  static SPErr release(const char* name, int32_t version) {
    if (std::string(name).starts_with("AI")) active_->note(std::string("release ") + name);
    return active_->hostRelease_(name, version);
  }

  static inline ShutdownWatch* active_ = nullptr;
  host::Host& host_;
  SPBasicSuite& basic_;
  std::filesystem::path prefsFile_;
  PlatformDesktopSuite desktop_{};
  void (*hostDestroy_)(uint64_t) = nullptr;
  SPErr (*hostRelease_)(const char*, int32_t) = nullptr;
  std::string lastPrefs_;
  std::vector<std::string> events_;
  bool watching_ = false;
};

TEST(Lifecycle, PreShutdownClosesTheAboutBoxThenSavesThePreferencesThenReleasesTheSuites) {
  TemporaryHome home;
  LinkedHost app{{.start = false}};
  // Built before start, so the plug-in acquires the wrapped desktop suite.
  ShutdownWatch watch(app.host(), home.path() / ".local/share/Tessery/Typecask 23/Preferences");
  ASSERT_TRUE(app.start());
  watch.begin();
  app.host().quit();
  std::vector<std::string> expected = {
      "destroy modal About Typecask", "destroy panel Typecask Help", "preferences written",
      "destroy modal Update Typecask", "destroy floating Typecask"};
  // Strips the quotes and the version: in "AI Document Suite" 21 the closing quote is at index 18,
  // so substr(1, 17) gives AI Document Suite.
  for (const char* suite : kTwelve) {
    const std::string quoted = suite;
    expected.push_back("release " + quoted.substr(1, quoted.rfind('"') - 1));
  }
  const auto& events = watch.events();
  // Later events, such as further releases, are allowed: only this prefix is compared.
  ASSERT_GE(events.size(), expected.size()) << testing::PrintToString(events);
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + long(expected.size())),
            expected);
}

TEST(Lifecycle, InactivePluginIsSetUpAndTornDownButDoesNothing) {
  TemporaryHome home;
  LinkedHost app{{.start = false}};
  // With this host version and this stored preference entry, set-up creates the plug-in object but
  // leaves it disabled, so it acquires no AI suites, adds no menus and opens no windows, yet quit
  // still clears it.
  app.host().versionMajor = 27;
  app.host().prefs.set("QvTypecask-29", "launchedThisVersion", int32_t(2));
  ASSERT_TRUE(app.start());
  EXPECT_NE(thePlugin, nullptr);
  EXPECT_FALSE(theGlobals.pluginEnabled);
  EXPECT_TRUE(productSuiteLines(app.host().suites).empty());
  EXPECT_TRUE(app.host().menus.describe().empty());
  EXPECT_TRUE(app.host().desktop.windows().empty());
  app.host().quit();
  EXPECT_EQ(thePlugin, nullptr);
}

}  // namespace
