// The host program: sessions, plug-in loading and its errors, host preferences, the clock.
#include <gtest/gtest.h>

#include "clock.h"
#include "host_prefs.h"
#include "support/host_run.h"
#include "support/session.h"

namespace {

using testing_support::readFile;
using testing_support::runSession;
using testing_support::TemporaryHome;
using testing_support::writeFile;

// The preferences file under the temporary home; every run of the host in that home reads and
// writes this path.
std::string hostPrefsFile(const TemporaryHome& home) {
  return (home.path() / ".config/typecask-host/host-preferences").string();
}

TEST(HostSession, WarnsAboutAnotherHostVersionOnceAndRemembersIt) {
  TemporaryHome home;
  const auto first = runSession("option host-version 28\nstart\nwait 5\nquit\n");
  ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
  const auto alerts = first.lines();
  ASSERT_FALSE(alerts.empty());
  // rfind with a start position of 0 can match only at the very beginning, so this is a prefix
  // check on the first output line.
  EXPECT_EQ(alerts[0].rfind("alert: The Typecask plugin was built for Adobe Illustrator version "
                            "29; you are running version 28.",
                            0),
            0u)
      << alerts[0];
  // The alert is remembered in a section named for the version built for. The second run in the
  // same home finds the key and stays quiet.
  EXPECT_EQ(readFile(hostPrefsFile(home)), "[QvTypecask-29]\nlaunchedThisVersion = 1\n");

  const auto second = runSession("option host-version 28\nstart\nquit\n");
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.output.find("alert:"), std::string::npos) << second.output;
}

// Newer hosts are warned about as well as older ones: only the version built for is quiet.
TEST(HostSession, WarnsAboutEveryHostVersionButTheTarget) {
  // Versions on both sides of 29, the only one that must stay quiet, so a newer host is warned
  // about as well as an older one.
  const struct {
    int version;
    bool warns;
  } cases[] = {{27, true}, {28, true}, {29, false}, {30, true}, {31, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    TemporaryHome home;
    const auto result =
        runSession("option host-version " + std::to_string(c.version) + "\nstart\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    const auto alerts = result.linesStartingWith({"alert:"});
    if (c.warns) {
      ASSERT_EQ(alerts.size(), 1u) << result.output;
      EXPECT_NE(
          alerts[0].find("version 29; you are running version " + std::to_string(c.version) + "."),
          std::string::npos)
          << alerts[0];
    } else {
      EXPECT_EQ(alerts, std::vector<std::string>{});
    }
    // The key is written exactly when the alert was shown, so a quiet start leaves no
    // launchedThisVersion behind.
    EXPECT_EQ(readFile(hostPrefsFile(home)).find("launchedThisVersion") != std::string::npos,
              c.warns);
  }
}

TEST(HostSession, StoredTwoKeepsThePluginInactiveAndShutsDownCleanly) {
  TemporaryHome home;
  // A stored 2 keeps the plug-in inactive. The run must show no alert, no traced text beginning
  // with a quoted "AI ", no menu lines and nothing on standard error, even with suite tracing on
  // and a wait of 60.
  const auto result = runSession(
      "option host-pref QvTypecask-29 launchedThisVersion 2\noption host-version 28\n"
      "option trace-suites on\nstart\nwait 60\nquit\n");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.output.find("alert:"), std::string::npos);
  EXPECT_EQ(result.output.find("\"AI "), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("menu:"), std::string::npos);
  EXPECT_EQ(result.errorOutput, "");
}

TEST(HostSession, ReportsAPluginThatCannotBeLoaded) {
  TemporaryHome home;
  const auto folder = home.path() / "plugins";
  // Text bytes stand where a shared object belongs, so loading the file itself fails.
  writeFile(folder / "Broken.so", "this is not a shared object");
  const auto broken = runSession("option plugins " + folder.string() + "\nstart\nquit\n");
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.errorOutput.find("cannot load plug-in " + (folder / "Broken.so").string()),
            std::string::npos)
      << broken.errorOutput;

  // TYPECASK_NO_ENTRY_PLUGINS_DIR is a build-time folder holding NoEntry.so, which loads but has
  // no "MissingMain" entry.
  const auto noEntry =
      runSession(std::string("option plugins ") + TYPECASK_NO_ENTRY_PLUGINS_DIR + "\nstart\n");
  EXPECT_EQ(noEntry.exitCode, 1);
  EXPECT_NE(noEntry.errorOutput.find("NoEntry.so has no entry point \"MissingMain\""),
            std::string::npos)
      << noEntry.errorOutput;

  const auto missing = runSession("option plugins " + (folder / "nowhere").string() + "\nstart\n");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.errorOutput.find("cannot read the plug-ins folder"), std::string::npos);
}

TEST(HostSession, AnUnreadableHostPreferencesFileCountsAsEmpty) {
  TemporaryHome home;
  // A folder where the file should be: it can be neither read nor replaced.
  std::filesystem::create_directories(hostPrefsFile(home));
  // With a folder in the file's place, both reading the preferences and storing the alert fail.
  // Start-up still goes on as with empty preferences, shows the alert and exits 0.
  const auto result = runSession("option host-version 28\nstart\nquit\n");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_NE(result.output.find("alert: The Typecask plugin"), std::string::npos);
}

TEST(HostSession, ScriptErrorsNameTheLineAndFail) {
  TemporaryHome home;
  // Each message carries "session:" and the script line of the error, counted from 1. quit before
  // start and an impossible date such as 2025-02-30 count as errors too.
  const std::pair<const char*, const char*> cases[] = {
      {"start\nfrobnicate\n", "session:2: unknown command \"frobnicate\""},
      {"option host-version twenty\n", "session:1: the host version must be a whole number"},
      {"option today 2025-02-30\n", "session:1: \"2025-02-30\" is not a date"},
      {"wait soon\n", "session:1: \"soon\" is not a number of seconds"},
      {"quit\n", "session:1: the host is not running"},
      {"start\nmenu \"Nowhere\" \"Nothing\"\n", "session:2: no menu item \"Nothing\""},
      {"click \"No Such Window\" \"OK\"\n", "session:1: no window \"No Such Window\""},
      {"type X \"unclosed\n", "session:1: unclosed quote"},
  };
  for (const auto& [script, message] : cases) {
    const auto result = runSession(script);
    EXPECT_EQ(result.exitCode, 1) << script;
    EXPECT_NE(result.errorOutput.find(message), std::string::npos)
        << script << " gave: " << result.errorOutput;
  }
}

TEST(HostSession, ArgumentsItCannotRunExitWithTwo) {
  TemporaryHome home;
  const std::string nowhere = (home.path() / "nowhere.session").string();
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      {{}, 2, "usage: typecask-host SCRIPT"},
      {{"a.session", "b.session"}, 2, "usage: typecask-host SCRIPT"},
      {{nowhere}, 2, "typecask-host: cannot read the script " + nowhere},
      {{home.path().string()}, 2, "typecask-host: cannot read the script " + home.path().string()},
      {{"--help"}, 0, "usage: typecask-host SCRIPT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? std::string("no arguments") : c.arguments[0]);
    testing_support::HostRun run;
    run.arguments = c.arguments;
    const auto result = testing_support::runHost(run);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_NE(result.errorOutput.find(c.message), std::string::npos) << result.errorOutput;
    // None of these cases may write anything to standard output.
    EXPECT_EQ(result.output, "");
  }
}

TEST(HostSession, AHostPreferenceIsStoredAsTheValueItReadsAs) {
  // The script strips the outer quotes first, and what remains is read as a value. "\"2\"" leaves
  // "2", which is read as the text 2 and so stored quoted, while a bare 2 is stored as the number.
  const std::pair<const char*, const char*> cases[] = {
      {"true", "true"},
      {"2", "2"},
      {"0.5", "0.5"},
      {"\"text\"", "\"text\""},
      {"\"https://maker.test two\"", "\"https://maker.test two\""},
      {"\"\"", "\"\""},
      // A text that reads as another value has quotes of its own.
      {"\"\\\"2\\\"\"", "\"2\""},
      {"\"\\\"text\\\"\"", "\"text\""},
  };
  for (const auto& [written, stored] : cases) {
    SCOPED_TRACE(written);
    TemporaryHome home;
    // The script holds only this option, with no start, so the option writes the file by itself.
    const auto result = runSession(std::string("option host-pref Qv key ") + written + "\n");
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(readFile(hostPrefsFile(home)), std::string("[Qv]\nkey = ") + stored + "\n");
  }
}

TEST(HostPrefs, KeepsTypesAcrossWritingAndReading) {
  TemporaryHome home;
  const auto file = home.path() / "prefs";
  host::HostPrefs prefs;
  // Loading a file that does not exist yet leaves the preferences empty. The sets below must write
  // the file on their own, since nothing saves it before it is read again.
  prefs.load(file);
  ASSERT_TRUE(prefs.set("Qv", "HelpColorO", 0.5));
  ASSERT_TRUE(prefs.set("Qv", "HelpColorDim", true));
  // A text with a space and quotes must come back intact through the file's quoting.
  ASSERT_TRUE(prefs.set("Qv", "makerWebSite", std::string("http://127.0.0.1:8080 \"x\"")));
  ASSERT_TRUE(prefs.set("QvTypecask-29", "launchedThisVersion", int32_t(2)));
  // A double with no fraction must still compare equal to Value(1.0) when it is read back.
  ASSERT_TRUE(prefs.set("Qv", "HelpColorR", 1.0));
  host::HostPrefs again;
  again.load(file);
  EXPECT_EQ(again.get("Qv", "HelpColorO"), host::HostPrefs::Value(0.5));
  EXPECT_EQ(again.get("Qv", "HelpColorR"), host::HostPrefs::Value(1.0));
  EXPECT_EQ(again.get("Qv", "HelpColorDim"), host::HostPrefs::Value(true));
  EXPECT_EQ(again.get("Qv", "makerWebSite"),
            host::HostPrefs::Value(std::string("http://127.0.0.1:8080 \"x\"")));
  EXPECT_EQ(again.get("QvTypecask-29", "launchedThisVersion"), host::HostPrefs::Value(int32_t(2)));
  EXPECT_FALSE(again.get("Qv", "absent").has_value());
}

TEST(HostPrefs, IgnoresLinesAPersonGotWrong) {
  TemporaryHome home;
  const auto file = home.path() / "prefs";
  // One file holds a line with no '=' before any section, a value that reads as nothing, a pair
  // written without spaces, an empty key, and a whole number past the int32 maximum of 2147483647.
  writeFile(file,
            "junk\n[Qv]\nHelpColorO = maybe\nHelpColorR=0.25\n = 3\nHelpColorG = 99999999999\n");
  host::HostPrefs prefs;
  prefs.load(file);
  EXPECT_FALSE(prefs.get("Qv", "HelpColorO").has_value());
  EXPECT_FALSE(prefs.get("Qv", "HelpColorG").has_value());
  // The spaceless pair is the only line kept, so '=' needs no spaces around it. 99999999999 is
  // dropped entirely rather than wrapped.
  EXPECT_EQ(prefs.get("Qv", "HelpColorR"), host::HostPrefs::Value(0.25));
}

TEST(Clock, RunsTimersInTimeOrderAndRepeats) {
  host::Clock clock;
  std::vector<std::pair<double, uint64_t>> fired;
  // Arguments of 3 and 3 fire at 3 and then every 3 seconds; a second argument of 0 fires only
  // once.
  const uint64_t status = clock.schedule(3, 3, 1);
  const uint64_t flush = clock.schedule(30, 0, 1);
  const uint64_t cancelled = clock.schedule(4, 0, 1);
  clock.cancel(cancelled);
  // Advancing 31 seconds runs the repeating timer at 3, 6 and so on up to 30, and the flush at 30.
  // The cancelled timer at 4 never fires, and now() inside the callback reads each timer's own
  // time.
  clock.advance(
      31, [&](uint64_t timer, int) { fired.emplace_back(clock.now(), timer); }, nullptr);
  ASSERT_EQ(fired.size(), 11u);  // ten ticks of the 3-second timer and the flush
  EXPECT_EQ(fired[0], std::make_pair(3.0, status));
  // At one moment, what was scheduled first runs first: the flush was set up before the
  // repeating timer scheduled its tick for 30.
  EXPECT_EQ(fired[9], std::make_pair(30.0, flush));
  EXPECT_EQ(fired[10], std::make_pair(30.0, status));
  // After the last timer fires at 30, the clock still moves on to the full 31 seconds.
  EXPECT_EQ(clock.now(), 31.0);
}

TEST(Clock, TodayFollowsTheStartDateAndTheDaysThatPass) {
  host::Clock clock;
  host::CalendarDate start;
  ASSERT_TRUE(host::CalendarDate::parse("2024-02-28", start));
  clock.setToday(start);
  // 86400 seconds make one day. Starting from 2024-02-28 in a leap year, the first day gives 02-29
  // and the second 03-01.
  clock.advance(
      86400, [](uint64_t, int) {}, nullptr);
  EXPECT_EQ(clock.today().text(), "2024-02-29");
  clock.advance(
      86400, [](uint64_t, int) {}, nullptr);
  EXPECT_EQ(clock.today().text(), "2024-03-01");
  host::CalendarDate date;
  // 2023 is no leap year, so its February 29 is refused, and 2025-3-7x, with its one-digit month
  // and trailing x, is refused as well.
  EXPECT_FALSE(host::CalendarDate::parse("2023-02-29", date));
  EXPECT_FALSE(host::CalendarDate::parse("2025-3-7x", date));
}

}  // namespace
