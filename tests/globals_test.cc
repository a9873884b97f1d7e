/*
 * Tests how plug-in start-up fills the shared theGlobals from the host's preferences and major
 * version. Each test makes a LinkedHost in a TemporaryHome without starting it, seeds preferences,
 * the version or the machine sources, then starts it and checks theGlobals, the "alert:"
 * transcript lines and the stored launch marker. The cases show the rules. On the host's default
 * version the marker is ignored. On another version the first start alerts once and stores 1. A
 * stored 2 keeps the plug-in disabled, and other values change nothing. The help colour comes from
 * the "Qv" keys, and resetGlobals restores every default.
 */
#include "base/globals.h"

#include <gtest/gtest.h>

#include "base/machine_identifier.h"
#include "sdk/platform_suites.h"
#include "support/linked_host.h"
#include "support/session.h"

namespace {

using testing_support::LinkedHost;
using testing_support::TemporaryHome;

// The section and key under which the plug-in remembers a start on a version it was not built for;
// storedLaunch reads them back.
constexpr char kSection[] = "QvTypecask-29";
constexpr char kKey[] = "launchedThisVersion";

// Returns nullopt when the key is absent; std::get throws std::bad_variant_access if the stored
// value is not an int32_t, so a wrongly typed value fails the test instead of comparing.
std::optional<int32_t> storedLaunch(const host::Host& host) {
  const auto value = host.prefs.get(kSection, kKey);
  if (!value) return std::nullopt;
  return std::get<int32_t>(*value);
}

// The host's default version counts as the target: a stored 2, which disables the plug-in
// elsewhere, has no effect, stays 2, and the help colour is the no-keys red.
TEST(InitGlobals, TargetVersionNeitherReadsNorWritesNorWarns) {
  TemporaryHome home;
  LinkedHost app{{.start = false}};
  app.host().prefs.set(kSection, kKey, int32_t(2));  // ignored on the target version
  ASSERT_TRUE(app.start());
  EXPECT_TRUE(theGlobals.pluginEnabled);
  EXPECT_TRUE(app.linesStartingWith("alert:").empty());
  EXPECT_EQ(storedLaunch(app.host()), 2);
  EXPECT_EQ(theGlobals.helpColor, hdi::core::Color(1, 0, 0, 1));
}

// The first host on version 28 alerts once and stores 1; the inner block ends it, and a second
// host in the same HOME reads that 1 and stays silent.
TEST(InitGlobals, OtherVersionWarnsOnceAndRemembers) {
  TemporaryHome home;
  {
    LinkedHost app{{.start = false}};
    app.host().versionMajor = 28;
    ASSERT_TRUE(app.start());
    const auto alerts = app.linesStartingWith("alert:");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0],
              "alert: The Typecask plugin was built for Adobe Illustrator version 29; you are "
              "running version 28. You may remove it from the plugins folder if it fails to "
              "function properly. It is recommended that you download the correct version of "
              "this plugin at:\\nhttps://tessery.example/downloads/plugins.");
    EXPECT_EQ(storedLaunch(app.host()), 1);
    EXPECT_TRUE(theGlobals.pluginEnabled);
  }
  // Same TemporaryHome, so this host reads the preferences the first one wrote.
  LinkedHost again{{.start = false}};
  again.host().versionMajor = 28;
  ASSERT_TRUE(again.start());
  EXPECT_TRUE(again.linesStartingWith("alert:").empty());
}

// On version 30 the values 1, 3 and -1 leave the plug-in enabled, raise no alert and are not
// rewritten; each value gets its own HOME, so no case sees another's preferences.
TEST(InitGlobals, StoredValuesOtherThanZeroAndTwoChangeNothing) {
  for (int32_t stored : {1, 3, -1}) {
    TemporaryHome home;
    LinkedHost app{{.start = false}};
    app.host().versionMajor = 30;
    app.host().prefs.set(kSection, kKey, stored);
    ASSERT_TRUE(app.start());
    EXPECT_TRUE(theGlobals.pluginEnabled) << stored;
    EXPECT_TRUE(app.linesStartingWith("alert:").empty()) << stored;
    EXPECT_EQ(storedLaunch(app.host()), stored);
  }
}

TEST(InitGlobals, StoredTwoKeepsThePluginInactive) {
  TemporaryHome home;
  LinkedHost app{{.start = false}};
  app.host().versionMajor = 28;
  app.host().prefs.set(kSection, kKey, int32_t(2));
  // Were these read, O = 1 and B = 1 would give opaque blue (0, 0, 1, 1); the default black shows
  // start-up stopped before loading them.
  app.host().prefs.set("Qv", "HelpColorO", 1.0);
  app.host().prefs.set("Qv", "HelpColorB", 1.0);
  ASSERT_TRUE(app.start());
  EXPECT_FALSE(theGlobals.pluginEnabled);
  EXPECT_EQ(theGlobals.helpColor, hdi::core::Color(0, 0, 0, 1));  // not loaded
  EXPECT_TRUE(app.linesStartingWith("alert:").empty());
  // No suite call the host logged may name an "AI " suite, so a disabled plug-in acquires none of
  // them.
  for (const auto& line : app.host().suites.log())
    EXPECT_EQ(line.find("AI "), std::string::npos) << "inactive plug-in touched " << line;
  // After quit, no hold on the platform app suite may remain, even though the plug-in ended its
  // start early.
  app.host().quit();
  EXPECT_EQ(app.host().suites.holds(kPlatformAppSuite, kPlatformAppSuiteVersion), 0);
}

// A machine whose product UUID is one of qv::kDevelopmentMachineIds gets no alert on version 28,
// yet the launch is still stored as 1.
TEST(InitGlobals, DevelopmentComputersAreNotWarnedButRemembered) {
  struct DevelopmentMachine : qv::MachineSources {
    std::optional<std::string> property(const std::wstring& c, const std::wstring& p) override {
      if (c == L"Win32_ComputerSystemProduct" && p == L"UUID")
        return std::string(qv::kDevelopmentMachineIds[1]);
      return std::nullopt;
    }
    std::vector<Adapter> adapters() override { return {}; }
  } machine;
  // The fake sources are cleared right after start, so nothing keeps a pointer to this stack
  // object once the test ends.
  qv::setMachineSources(&machine);
  TemporaryHome home;
  LinkedHost app{{.start = false}};
  app.host().versionMajor = 28;
  ASSERT_TRUE(app.start());
  qv::setMachineSources(nullptr);
  EXPECT_TRUE(app.linesStartingWith("alert:").empty());
  EXPECT_EQ(storedLaunch(app.host()), 1);
}

// Each case runs in its own HOME. The table shows that the colour needs HelpColorO, that black
// becomes red, and that HelpColorDim halves alpha. A value of the wrong type counts as absent: the
// string R leaves red at 0, giving (0, 0, 1, 1).
TEST(LoadHelpColor, FollowsTheHostPreferences) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, host::HostPrefs::Value>> keys;
    hdi::core::Color expected;
  };
  const Case cases[] = {
      {"no keys: red", {}, {1, 0, 0, 1}},
      {"all zero: alpha 1, then black becomes red",
       {{"HelpColorO", 0.0}, {"HelpColorR", 0.0}, {"HelpColorG", 0.0}, {"HelpColorB", 0.0}},
       {1, 0, 0, 1}},
      {"no alpha key: components ignored",
       {{"HelpColorR", 0.2}, {"HelpColorG", 0.4}, {"HelpColorDim", true}},
       {1, 0, 0, 1}},
      {"dim black: red at half", {{"HelpColorO", 1.0}, {"HelpColorDim", true}}, {1, 0, 0, 0.5}},
      {"a colour",
       {{"HelpColorO", 0.8}, {"HelpColorR", 0.1}, {"HelpColorG", 0.2}, {"HelpColorB", 0.3}},
       {0.1, 0.2, 0.3, 0.8}},
      {"a colour, dim",
       {{"HelpColorO", 1.0}, {"HelpColorG", 1.0}, {"HelpColorDim", true}},
       {0, 1, 0, 0.5}},
      {"a key of the wrong type is not read",
       {{"HelpColorO", 1.0}, {"HelpColorR", std::string("0.5")}, {"HelpColorB", 1.0}},
       {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    TemporaryHome home;
    LinkedHost app{{.start = false}};
    for (const auto& [key, value] : c.keys) app.host().prefs.set("Qv", key, value);
    ASSERT_TRUE(app.start()) << c.name;
    const auto& got = theGlobals.helpColor;
    EXPECT_EQ(got, c.expected) << c.name << ": got " << got.r << ' ' << got.g << ' ' << got.b << ' '
                               << got.a;
  }
}

// 0.1 + 0.2 differs from 0.3 by about 5.5e-17 and compares equal, while a difference of 1e-12 at
// 0.3 does not; a default Color is opaque black.
TEST(Color, ComparesWithinARelativeTolerance) {
  EXPECT_EQ(hdi::core::Color(0.1 + 0.2, 0, 0, 1), hdi::core::Color(0.3, 0, 0, 1));
  EXPECT_FALSE(hdi::core::Color(0.3, 0, 0, 1) == hdi::core::Color(0.3 + 1e-12, 0, 0, 1));
  EXPECT_EQ(hdi::core::Color(), hdi::core::Color(0, 0, 0, 1));
}

// Every listed field is made non-default first, so each EXPECT proves resetGlobals wrote it. The
// default colour is black, unlike the red that loading gives. panelWidth, which is not set here,
// must also be 240.
TEST(ResetGlobals, RestoresEveryDefault) {
  theGlobals.pluginEnabled = true;
  theGlobals.deferredMessages = {"one"};
  theGlobals.deferredQueueClosed = true;
  theGlobals.helpColor = hdi::core::Color(1, 1, 1, 1);
  theGlobals.autoArchive = theGlobals.passwordRequired = theGlobals.freeModeOn = true;
  theGlobals.password = "secret";
  qv::resetGlobals();
  EXPECT_FALSE(theGlobals.pluginEnabled);
  EXPECT_TRUE(theGlobals.deferredMessages.empty());
  EXPECT_FALSE(theGlobals.deferredQueueClosed);
  EXPECT_EQ(theGlobals.helpColor, hdi::core::Color(0, 0, 0, 1));
  EXPECT_FALSE(theGlobals.autoArchive || theGlobals.passwordRequired || theGlobals.freeModeOn);
  EXPECT_EQ(theGlobals.password, "");
  EXPECT_EQ(panelWidth, 240.0);
}

}  // namespace
