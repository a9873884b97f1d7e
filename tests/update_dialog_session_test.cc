// The update dialog as a person meets it after a manual check: the days field, the switch of
// the automatic check, and what reaches the preferences file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/maker_site.h"

namespace {

using testing_support::daysFieldTexts;
using testing_support::kManualCheck;
using testing_support::kVersionTarget;
using testing_support::MakerSite;
using Lines = std::vector<std::string>;
using Reply = testing_support::LocalHttpServer::Reply;

const std::string kRecommendation =
    "alert: Update checks to this version of Typecask are recommended at least every 30 days.";
const std::string kAreYouSure =
    "alert: Are you sure you want to disable this? Update checks to this version of Typecask are "
    "recommended at least every 30 days.";
const std::string kDialogHeader = "window modal \"Update Typecask\" 320x200 visible";

std::string start(const std::string& today) {
  return "option today " + today + "\nstart\nwait 30\n";
}

TEST(UpdateDialogSession, TheDialogAsBuilt) {
  MakerSite site;
  site.server.route(kVersionTarget, Reply::answer(200, "26"));
  const auto result = site.run(start("2025-03-07") + kManualCheck +
                               "show \"Update Typecask\"\n"
                               "click \"Update Typecask\" \"Not Now\"\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const Lines lines = result.lines();
  const auto header = std::find(lines.begin(), lines.end(), kDialogHeader);
  ASSERT_NE(header, lines.end()) << result.output;
  EXPECT_EQ(Lines(header + 1, std::min(header + 7, lines.end())),
            (Lines{
                "  label \"Typecask update available: 26\" at 20,20 size 270x96 enabled visible",
                "  checkbox \"Check for updates every\" at 20,132 size 165x18 enabled visible "
                "checked",
                "  textfield \"30\" at 184,130 size 40x22 enabled visible",
                "  label \"days\" at 228,132 size 36x16 enabled visible",
                "  button \"Not Now\" at 20,164 size 135x22 enabled visible",
                "  button \"Get Update\" at 165,164 size 135x22 enabled visible",
            }));
}

// The field holds the period a former run stored, and a person types digits after it. Texts
// no key can make are read in update_check_test.
TEST(UpdateDialogSession, TheDaysFieldSetsThePeriodAndTheNextCheck) {
  const struct {
    int stored;        // the period in the preferences file, which the field shows at first
    const char* keys;  // typed after it
    const char* today;
    bool recommendation;  // the message that more than 30 days is too long
    int period;           // stored
    const char* due;      // stored
  } cases[] = {
      {4, "5", "2025-03-07", true, 45, "2025-04-21"},
      {7, "", "2025-03-07", false, 7, "2025-03-14"},
      {50, "0", "2025-03-07", true, 180, "2025-09-03"},
      {0, "", "2025-03-07", false, 1, "2025-03-08"},
      {-5, "", "2025-03-07", false, 1, "2025-03-08"},
      {3, "0", "2025-12-20", false, 30, "2026-01-19"},
      {1, "", "2024-02-28", false, 1, "2024-02-29"},
  };
  for (const char* button : {"Not Now", "Get Update"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(button) + " with " + std::to_string(c.stored) + " and \"" + c.keys +
                   "\" on " + c.today);
      MakerSite site;
      site.server.route(kVersionTarget, Reply::answer(200, "26"));
      site.writePrefs({{"vCheckFreq", c.stored}});
      std::string keys;
      for (const char* key = c.keys; *key; ++key)
        keys += std::string("key \"Update Typecask\" \"#3\" ") + *key + "\n";
      const auto result = site.run(start(c.today) + kManualCheck + keys +
                                   "click \"Update Typecask\" \"" + button + "\"\nwait 1\nquit\n");
      ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
      EXPECT_EQ(result.linesStartingWith({"alert:"}),
                c.recommendation ? Lines{kRecommendation} : Lines{});
      const auto prefs = site.storedPrefs();
      EXPECT_EQ(prefs["vCheckFreq"], c.period);
      EXPECT_EQ(prefs["vCheckDue"], c.due);
      EXPECT_EQ(prefs["autoVCheck"], true);
    }
  }
}

TEST(UpdateDialogSession, TheFieldKeepsWhatWasTypedUntilItIsShownAgain) {
  MakerSite site;
  site.server.route(kVersionTarget, Reply::answer(200, "26"));
  site.writePrefs({{"vCheckFreq", 1}});
  const std::string showAgain = std::string(kManualCheck) + "show \"Update Typecask\"\n";
  const std::string key = "key \"Update Typecask\" \"#3\" ";
  const auto result = site.run(start("2025-03-07") + kManualCheck + key + "0\n" +
                               "click \"Update Typecask\" \"Not Now\"\n" + showAgain + key + "5\n" +
                               "click \"Update Typecask\" \"Get Update\"\n" + showAgain +
                               "click \"Update Typecask\" \"Not Now\"\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(daysFieldTexts(result), (Lines{"10", "105"}));
  EXPECT_EQ(site.storedPrefs()["vCheckFreq"], 105);
}

// A paste has no key behind it, and the field takes keys only: also after a digit was typed.
TEST(UpdateDialogSession, APasteIntoTheDaysFieldIsRefused) {
  MakerSite site;
  site.server.route(kVersionTarget, Reply::answer(200, "26"));
  site.writePrefs({{"vCheckFreq", 1}});
  const std::string paste = "type \"Update Typecask\" \"#3\" \"45\"\nshow \"Update Typecask\"\n";
  const auto result =
      site.run(start("2025-03-07") + kManualCheck + paste + "key \"Update Typecask\" \"#3\" 2\n" +
               paste + "click \"Update Typecask\" \"Not Now\"\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(daysFieldTexts(result), (Lines{"1", "12"}));
  EXPECT_EQ(result.linesStartingWith({"alert:"}), Lines{});
  EXPECT_EQ(site.storedPrefs()["vCheckFreq"], 12);
}

TEST(UpdateDialogSession, OnlyDigitsCanBeTyped) {
  MakerSite site;
  site.server.route(kVersionTarget, Reply::answer(200, "26"));
  // Script words: a blank needs its quotes, and an unquoted \b is Backspace.
  std::string keys;
  for (const char* key : {"a", ".", ",", "-", "\" \"", "\\b", "\u00E9"})
    keys += std::string("key \"Update Typecask\" \"#3\" ") + key + "\n";
  const auto result =
      site.run(start("2025-03-07") + kManualCheck + keys + "show \"Update Typecask\"\n" +
               "key \"Update Typecask\" \"#3\" \"5\"\n" + "show \"Update Typecask\"\n" +
               // Backspace is refused too, so its erasure is undone.
               "key \"Update Typecask\" \"#3\" \\b\n" + "show \"Update Typecask\"\n" +
               "click \"Update Typecask\" \"Not Now\"\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(daysFieldTexts(result), (Lines{"30", "305", "305"}));
  EXPECT_EQ(site.storedPrefs()["vCheckFreq"], 180);
}

// What some systems send for keys that edit or move: the Delete key, and the arrow and
// function keys as private-use characters (lead byte 0xEF). Each accepted key is kept: a
// refused Backspace after it restores the text with the key.
TEST(UpdateDialogSession, TheFieldTakesEveryDigitAndTheEditingKeys) {
  // The key, and how the transcript shows it: Delete is a control character, printed escaped.
  const struct {
    const char* key;
    const char* shown;
  } keys[] = {{"0", "0"},
              {"9", "9"},
              {"\x7F", "\\x7f"},
              {"\xEF\x9C\x80" /* up arrow */, "\xEF\x9C\x80"},
              {"\xEF\x9C\x84" /* F1 */, "\xEF\x9C\x84"}};
  MakerSite site;
  site.server.route(kVersionTarget, Reply::answer(200, "26"));
  std::string script = start("2025-03-07") + kManualCheck;
  Lines expected;
  std::string text = "30";
  for (const auto& [key, shown] : keys) {
    script += std::string("key \"Update Typecask\" \"#3\" \"") + key +
              "\"\nshow \"Update Typecask\"\n"
              "key \"Update Typecask\" \"#3\" \\b\nshow \"Update Typecask\"\n";
    text += shown;
    expected.insert(expected.end(), {text, text});
  }
  const auto result = site.run(script + "click \"Update Typecask\" \"Not Now\"\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(daysFieldTexts(result), expected);
}

TEST(UpdateDialogSession, TheSwitchDisablesTheFieldAndAsksOnlyWhenTurnedOff) {
  MakerSite site;
  site.server.route(kVersionTarget, Reply::answer(200, "26"));
  const std::string toggle = "check \"Update Typecask\" \"Check for updates every\"\n";
  const std::string show = "show \"Update Typecask\"\n";
  const auto result = site.run(start("2025-03-07") + kManualCheck + toggle + show + toggle + show +
                               toggle + "click \"Update Typecask\" \"Get Update\"\nwait 1\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.linesStartingWith({"alert:", "  checkbox", "  textfield"}),
            (Lines{
                kAreYouSure,
                "  checkbox \"Check for updates every\" at 20,132 size 165x18 enabled visible "
                "unchecked",
                "  textfield \"30\" at 184,130 size 40x22 disabled visible",
                "  checkbox \"Check for updates every\" at 20,132 size 165x18 enabled visible "
                "checked",
                "  textfield \"30\" at 184,130 size 40x22 enabled visible",
                kAreYouSure,
            }));
  EXPECT_EQ(site.storedPrefs()["autoVCheck"], false);

  // The next showing finds the switch off and the field disabled.
  site.server.route(kVersionTarget, Reply::answer(200, "25.1"));
  const auto next = site.run(start("2025-03-07") + kManualCheck + show +
                             "click \"Update Typecask\" \"Not Now\"\nquit\n");
  ASSERT_EQ(next.exitCode, 0) << next.errorOutput;
  EXPECT_EQ(next.linesStartingWith({"  label \"Your", "  checkbox", "  textfield"}),
            (Lines{
                "  label \"Your Typecask plugin is up to date.\" at 20,20 size 270x96 enabled "
                "visible",
                "  checkbox \"Check for updates every\" at 20,132 size 165x18 enabled visible "
                "unchecked",
                "  textfield \"30\" at 184,130 size 40x22 disabled visible",
            }));
}

}  // namespace
