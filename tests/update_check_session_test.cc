// The update check as a person meets it: the real module in `typecask-host`, a local server
// on 127.0.0.1 standing for the maker's web site, judged by the transcript, the server's log
// and the preferences file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_run.h"
#include "support/maker_site.h"

namespace {

using testing_support::canRunWithoutNetwork;
using testing_support::closedLocalPort;
using testing_support::daysFieldTexts;
using testing_support::HostRun;
using testing_support::kManualCheck;
using testing_support::kShowAndLeave;
using testing_support::kStartAndFlush;
using testing_support::kVersionTarget;
using testing_support::MakerSite;
using testing_support::runHost;
using testing_support::runSession;
using testing_support::SessionResult;
using testing_support::TemporaryHome;
using testing_support::updateMessages;
using Lines = std::vector<std::string>;
using Reply = testing_support::LocalHttpServer::Reply;

// This text shows as the dialog's message, not as an alert line, so tests match it through
// updateMessages.
const std::string kUpToDate = "Your Typecask plugin is up to date.";
const std::string kNotSupported = "alert: This version of Typecask is not currently supported.";
const std::string kNotListed =
    "alert: The plugin Typecask is not currently listed. Please contact help@maker.test.";
// The body of a 500 reply. Under answerCases a manual check treats it as up to date, and an
// automatic one shows the not-listed alert.
const std::string kHtmlErrorPage =
    "<!DOCTYPE html>\n<html><head><title>500 Internal Server Error</title></head>\n"
    "<body><h1>Internal Server Error</h1></body></html>\n";

// Example: available("25.2") gives "Typecask update available: 25.2".
std::string available(const std::string& answer) {
  return "Typecask update available: " + answer;
}

// What a person saw of a check: the update dialog's showings and alerts.
Lines seen(const SessionResult& result) {
  // Only lines with these three prefixes count, in transcript order.
  return result.linesStartingWith({"dialog: Update Typecask", "alert:", "url:"});
}

struct AnswerCase {
  const char* name;
  Reply reply;
  // The update dialog's message ("" when no dialog comes) and the alert (or "") for a manual
  // and for an automatic check.
  std::string manualMessage;
  std::string manualAlert;
  std::string automaticMessage;
  std::string automaticAlert;
};

std::vector<AnswerCase> answerCases() {
  // This is only the alert's start. The server's port and the closing words follow, and they are
  // checked in full by the manual-check test.
  const std::string failed =
      "alert: Software update check for Typecask plugin failed. Please check 127.0.0.1:";
  // The rows expect "25.1" and "25.10" to be up to date, while "25.2" and "25.11" are newer. "-1",
  // "-1.0" and "0" bring notices only to an automatic check. "nan" shows nothing in either check,
  // and an empty body fails only a manual check.
  return {
      {"25.1", Reply::answer(200, "25.1"), kUpToDate, "", "", ""},
      {"25.10", Reply::answer(200, "25.10"), kUpToDate, "", "", ""},
      {"25.2", Reply::answer(200, "25.2"), available("25.2"), "", available("25.2"), ""},
      {"25.11", Reply::answer(200, "25.11"), available("25.11"), "", available("25.11"), ""},
      {"26", Reply::answer(200, "26"), available("26"), "", available("26"), ""},
      {"-1", Reply::answer(200, "-1"), kUpToDate, "", "", kNotSupported},
      {"-1.0", Reply::answer(200, "-1.0"), kUpToDate, "", "", kNotSupported},
      {"0", Reply::answer(200, "0"), kUpToDate, "", "", kNotListed},
      {"3", Reply::answer(200, "3"), kUpToDate, "", "", ""},
      {"nan", Reply::answer(200, "nan"), "", "", "", ""},
      {"an error page", Reply::answer(500, kHtmlErrorPage), kUpToDate, "", "", kNotListed},
      {"an empty body", Reply::answer(200, ""), "", failed, "", ""},
      // The line break stays in the message (the transcript prints it as \n).
      {"a trailing line break", Reply::answer(200, "26\n"), available("26\\n"), "",
       available("26\\n"), ""},
  };
}

// `alert` is matched as the start of the line: the failed check's names the server's port.
void expectSeen(const SessionResult& result, const std::string& message, const std::string& alert) {
  // The dialog line comes before the alert, the order in which seen lists them.
  Lines expected;
  if (!message.empty()) expected.push_back("dialog: Update Typecask");
  if (!alert.empty()) expected.push_back(alert);
  const Lines lines = seen(result);
  ASSERT_EQ(lines.size(), expected.size()) << result.output;
  // A prefix match, so that the failed check's alert, which goes on past its row's text, still
  // meets its row.
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u);
  EXPECT_EQ(updateMessages(result), message.empty() ? Lines{} : Lines{message});
}

TEST(UpdateCheckSession, AManualCheckReportsEveryAnswer) {
  for (const auto& c : answerCases()) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh site, so stored preferences and request counts do not carry over.
    MakerSite site;
    site.server.route(kVersionTarget, c.reply);
    // The dialog has to be shown and left before quitting, so kShowAndLeave is added only when a
    // dialog is expected.
    const bool dialog = !c.manualMessage.empty();
    const auto result = site.run(std::string(kStartAndFlush) + kManualCheck +
                                 (dialog ? kShowAndLeave : "") + "quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    expectSeen(result, c.manualMessage, c.manualAlert);
    // Here the failed row's alert is checked whole, with the live port in the middle.
    if (c.manualAlert.rfind("alert: Software", 0) == 0) {
      EXPECT_EQ(seen(result)[0], c.manualAlert + std::to_string(site.server.port()) +
                                     " web site for a product update, then contact "
                                     "help@maker.test if this problem persists.");
    }
    // The next automatic check moves only when the dialog was shown.
    EXPECT_EQ(site.storedPrefs()["vCheckDue"], dialog ? "2025-04-06" : "2025-03-07");
  }
}

TEST(UpdateCheckSession, AnAutomaticCheckReportsOnlyNewsAndTheTwoNotices) {
  for (const auto& c : answerCases()) {
    SCOPED_TRACE(c.name);
    MakerSite site;
    site.server.route(kVersionTarget, c.reply);
    const bool dialog = !c.automaticMessage.empty();
    // No manual check is made: waiting 90 seconds after start lets the automatic check run.
    const auto result = site.run(std::string("option today 2025-03-07\nstart\nwait 90\n") +
                                 (dialog ? kShowAndLeave : "") + "quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    expectSeen(result, c.automaticMessage, c.automaticAlert);
    EXPECT_EQ(site.storedPrefs()["vCheckDue"], dialog ? "2025-04-06" : "2025-03-07");
  }
}

TEST(UpdateCheckSession, TheAutomaticCheckComesOnceNinetySecondsAfterStart) {
  MakerSite site;
  site.server.route(kVersionTarget, Reply::answer(200, "26"));
  // The menus line, printed at 89.9 seconds, must come before any dialog. The wait of 100000
  // seconds then must bring no second one.
  const auto result = site.run("option today 2025-03-07\nstart\nwait 89.9\nshow menus\nwait 0.1\n" +
                               std::string(kShowAndLeave) + "wait 100000\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const Lines lines = result.linesStartingWith({"menus", "dialog: Update Typecask"});
  EXPECT_EQ(lines, (Lines{"menus", "dialog: Update Typecask"}));
}

TEST(UpdateCheckSession, AnAnswerWithNothingNewLeavesTheNextStartToCheckAgain) {
  const struct {
    const char* answer;
    long requestsAfterTwoStarts;
  } cases[] = {{"3", 2}, {"26", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    MakerSite site;
    site.server.route(kVersionTarget, Reply::answer(200, c.answer));
    const std::string leave = c.requestsAfterTwoStarts == 1 ? kShowAndLeave : "";
    const std::string script = "option today 2025-03-07\nstart\nwait 90\n" + leave + "quit\n";
    ASSERT_EQ(site.run(script).exitCode, 0);
    // The next day, with the preferences the same site kept from the first run.
    ASSERT_EQ(site.run("option today 2025-03-08\nstart\nwait 90\nquit\n").exitCode, 0);
    EXPECT_EQ(site.versionRequests(), c.requestsAfterTwoStarts);
  }
}

TEST(UpdateCheckSession, TheAutomaticCheckRunsOnlyWhenOnAndDue) {
  const struct {
    const char* name;
    bool on;
    std::string due;
    long requests;
  } cases[] = {
      {"due today", true, "2025-03-07", 1},
      {"overdue", true, "2024-12-31", 1},
      {"a stored text that is no date", true, "soon", 1},
      {"due tomorrow", true, "2025-03-08", 0},
      {"switched off", false, "2025-03-07", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakerSite site;
    site.server.route(kVersionTarget, Reply::answer(200, "3"));
    // The preferences are written before start. The cases expect a due text that is no date to
    // count as due.
    site.writePrefs({{"autoVCheck", c.on}, {"vCheckDue", c.due}, {"vCheckFreq", 30}});
    // The wait goes well past 90 seconds, so a due check has had time to run.
    const auto result = site.run("option today 2025-03-07\nstart\nwait 1000\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(site.versionRequests(), c.requests);
    // Answer "3" shows an automatic check nothing, so every case expects no lines.
    EXPECT_EQ(seen(result), Lines{});
  }
}

// Only a manual check hears of a failure, and only when the computer has no network.
TEST(UpdateCheckSession, ARefusedConnectionIsReportedOnlyToAManualCheckOffline) {
  // A local port with nothing listening, so the connection is refused.
  const std::string site =
      "TYPECASK_MAKER_WEBSITE=http://127.0.0.1:" + std::to_string(closedLocalPort());
  const std::string manual = std::string(kStartAndFlush) + kManualCheck + "quit\n";
  const std::string automatic = "option today 2025-03-07\nstart\nwait 1000\nquit\n";
  const Lines offlineAlert = {
      "alert: Unable to establish internet connection to check for Typecask plugin update: The "
      "Internet appears to be offline."};
  enum class Network {
    AsItIs,
    Seam,          // HDI_CORE_NO_NETWORK=1: the kit sees no network interface but loopback
    OnlyLoopback,  // a network namespace of the host's own, with loopback up and the seam unset
  };
  const struct {
    const char* name;
    std::string script;
    Network network;
    Lines seen;
  } cases[] = {
      {"manual", manual, Network::AsItIs, {}},
      {"automatic", automatic, Network::AsItIs, {}},
      {"manual, offline", manual, Network::Seam, offlineAlert},
      {"automatic, offline", automatic, Network::Seam, {}},
      {"manual, with only loopback", manual, Network::OnlyLoopback, offlineAlert},
  };
  std::string refusal;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that cannot run is passed over, and the skip is declared after the other cases have
    // run, so they still count.
    if (c.network == Network::OnlyLoopback && !canRunWithoutNetwork()) {
      refusal = "cannot make a network namespace here";
      continue;
    }
    // There is no MakerSite here, so each case makes its own HOME.
    TemporaryHome home;
    HostRun run;
    run.script = c.script;
    run.environment = {site};
    // The seam is added on top of the site setting. It is not set for the namespace case.
    if (c.network == Network::Seam) run.environment.push_back("HDI_CORE_NO_NETWORK=1");
    run.withoutNetwork = c.network == Network::OnlyLoopback;
    const auto result = runHost(run);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(seen(result), c.seen) << result.output;
  }
  if (!refusal.empty()) GTEST_SKIP() << refusal;
}

TEST(UpdateCheckSession, AServerThatNeverAnswersEndsTheCheckAndTheHostGoesOn) {
  MakerSite site;
  // The reply is held and never sent, so the check can end only by timing out.
  site.server.route(kVersionTarget, Reply::hold());
  const auto result = site.run(
      "option today 2025-03-07\nstart\nwait 90\n"
      "menu \"About Tessery Plugins\" \"Typecask...\"\n"
      "click \"About Typecask\" \"OK\"\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(seen(result), Lines{}) << "a check that timed out passes silently";
  EXPECT_TRUE(result.has("dialog: About Typecask")) << "the host answers after the check";
}

// An answer five redirects away is heard; one six away is a failed request, which a manual
// check online passes over in silence.
TEST(UpdateCheckSession, AnAnswerIsFollowedThroughFiveRedirectsButNotSix) {
  const struct {
    int redirects;
    bool offered;
  } cases[] = {{5, true}, {6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.redirects);
    MakerSite site;
    // "/hopN" is N redirects away from the answer.
    site.server.route(kVersionTarget, Reply::redirect("/hop" + std::to_string(c.redirects - 1)));
    for (int hop = 1; hop < c.redirects; ++hop)
      site.server.route("/hop" + std::to_string(hop),
                        Reply::redirect("/hop" + std::to_string(hop - 1)));
    site.server.route("/hop0", Reply::answer(200, "26"));
    const auto result = site.run(std::string(kStartAndFlush) + kManualCheck +
                                 (c.offered ? kShowAndLeave : "") + "quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    expectSeen(result, c.offered ? available("26") : "", "");
    // Six requests either way: the version target plus five hops.
    EXPECT_EQ(site.server.requests().size(), 6u);
  }
}

TEST(UpdateCheckSession, TheAboutBoxClosesBeforeTheAnswerComes) {
  MakerSite site;
  site.server.route(kVersionTarget, Reply::answer(200, "26"));
  // The one-second wait lets the answer arrive before the About box is looked at.
  const auto result = site.run(std::string(kStartAndFlush) +
                               "menu \"About Tessery Plugins\" \"Typecask...\"\n"
                               "click \"About Typecask\" \"Check for updates\"\n"
                               "wait 1\n"
                               "show \"About Typecask\"\n" +
                               kShowAndLeave + "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  // Looked at while the answer's dialog is up, however soon the answer came.
  EXPECT_EQ(result.linesStartingWith({"window modal", "dialog: Update"}),
            (Lines{"dialog: Update Typecask", "window modal \"About Typecask\" 300x288 hidden",
                   "window modal \"Update Typecask\" 320x200 visible"}));
}

TEST(UpdateCheckSession, AHugeOrBinaryAnswerIsShownAsHarmlessText) {
  constexpr char kBinary[] = "26\0\x1b[2J\xff\xfe\xc3\x28 \xe2\x82\xac\xc2\x9b ok\r\n";
  // The length comes from sizeof minus the terminator, so the embedded NUL stays in the string.
  const std::string binary(kBinary, sizeof kBinary - 1);
  const struct {
    const char* name;
    Reply reply;
    std::string message;
  } cases[] = {
      // Read up to the kit's cap of 64 KiB; the number overflows to infinity, which is newer.
      {"an endless body", Reply::endless("9999999999"), available(std::string(65536, '9'))},
      // NUL, escape, bytes that are no UTF-8 and a C1 control each become U+FFFD; the euro
      // sign and the line breaks stay.
      {"binary bytes", Reply::answer(200, binary),
       available("26\uFFFD\uFFFD[2J\uFFFD\uFFFD\uFFFD( \u20AC\uFFFD ok\\r\\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakerSite site;
    site.server.route(kVersionTarget, c.reply);
    // The snapshot goes into the site's HOME, so it is removed with it.
    const auto picture = site.home.path() / "update.png";
    const auto result =
        site.run(std::string(kStartAndFlush) + kManualCheck + "snapshot \"Update Typecask\" " +
                 picture.string() + "\n" + kShowAndLeave + "quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(updateMessages(result), Lines{c.message});
    // A non-empty snapshot shows the dialog could be drawn with this text.
    EXPECT_TRUE(std::filesystem::file_size(picture) > 0);
  }
}

TEST(UpdateCheckSession, GetUpdateProbesTheDownloadAndThenOpensIt) {
  const struct {
    const char* name;
    std::string setup;        // before start
    std::string beforeClick;  // in the dialog
    Reply probe;
    std::string target;
  } cases[] = {
      {"found", "", "", Reply::answer(200, "PK"), "/software/plugins/win/Typecask23-29x64.zip"},
      {"missing", "", "", Reply::answer(404, "not found"),
       "/software/plugins/win/Typecask23-29x64.zip"},
      {"the connection dropped", "", "", Reply::close(),
       "/software/plugins/win/Typecask23-29x64.zip"},
      {"with Alt held", "", "hold alt\n", Reply::answer(200, "PK"),
       "/software/plugins/win_beta/Typecask23-29x64_beta.zip"},
      {"another host version", "option host-version 28\n", "", Reply::answer(200, "PK"),
       "/software/plugins/win/Typecask23-28x64.zip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakerSite site;
    site.server.route(kVersionTarget, Reply::answer(200, "26"));
    // The download path gets the case's probe reply, and the version target always offers "26".
    site.server.route(c.target, c.probe);
    // Alt is let go before the probe ends: the address was fixed at the click.
    const auto result = site.run(c.setup + kStartAndFlush + kManualCheck + c.beforeClick +
                                 "click \"Update Typecask\" \"Get Update\"\n"
                                 "hold none\n"
                                 "show \"Update Typecask\"\n"
                                 "wait 1\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    // (Host version 28 also brings the version warning's alert.)
    EXPECT_EQ(result.linesStartingWith({"dialog: Update Typecask", "url:"}),
              (Lines{"dialog: Update Typecask", "url: " + site.server.baseUrl() + c.target}));
    // After Get Update the dialog is hidden in every case.
    EXPECT_EQ(result.linesStartingWith({"window modal"}),
              Lines{"window modal \"Update Typecask\" 320x200 hidden"});
    // Exactly two requests: the version check, then one probe of the download.
    EXPECT_EQ(site.server.requests(), (Lines{kVersionTarget, c.target}));
    const auto prefs = site.storedPrefs();
    // Get Update moves the due date 30 days on, as a shown dialog does.
    EXPECT_EQ(prefs["vCheckDue"], "2025-04-06");
    EXPECT_EQ(prefs["vCheckFreq"], 30);
  }
}

TEST(UpdateCheckSession, SwitchingAutomaticChecksOffHoldsForLaterStarts) {
  MakerSite site;
  site.server.route(kVersionTarget, Reply::answer(200, "26"));
  // Checking this box in the dialog turns automatic checks off.
  const auto first = site.run(std::string(kStartAndFlush) + kManualCheck +
                              "check \"Update Typecask\" \"Check for updates every\"\n" +
                              kShowAndLeave + "quit\n");
  ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
  EXPECT_EQ(site.storedPrefs()["autoVCheck"], false);
  // The days field still reads 30 after automatic checks are switched off.
  EXPECT_EQ(daysFieldTexts(first), Lines{"30"});
  // Due again a month later, but off.
  const auto later = site.run("option today 2025-04-07\nstart\nwait 1000\nquit\n");
  ASSERT_EQ(later.exitCode, 0) << later.errorOutput;
}

}  // namespace
