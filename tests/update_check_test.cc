// The update check and its dialog in a host in this process, against a local server, for what
// the transcript does not show: the preferences object's state, the keyboard focus, the
// widgets' settings, a dialog closed by other means, overlapping requests and a host whose
// start outlasts the automatic check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/prefs.h"
#include "support/linked_host.h"
#include "support/local_http_server.h"
#include "support/maker_site.h"
#include "support/session.h"

namespace {

using host::Desktop;
using testing_support::kVersionTarget;
using testing_support::LinkedHost;
using testing_support::LinkedHostOptions;
using testing_support::LocalHttpServer;
using testing_support::readFile;
using testing_support::TemporaryHome;
using Reply = LocalHttpServer::Reply;
using Lines = std::vector<std::string>;

const char kProbeTarget[] = "/software/plugins/win/Typecask23-29x64.zip";

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TYPECASK_MAKER_WEBSITE", server.baseUrl().c_str(), 1);
    server.route(kVersionTarget, Reply::answer(200, "26"));
  }
  void TearDown() override {
    if (linked && linked->host().running()) linked->host().quit();
    ::unsetenv("TYPECASK_MAKER_WEBSITE");
  }

  void start(const std::string& today = "2025-03-07", double startDelay = 0) {
    linked.reset();  // one host at a time
    linked = std::make_unique<LinkedHost>(LinkedHostOptions{.start = false, .today = today});
    linked->host().startDelay = startDelay;
    std::string error;
    ASSERT_TRUE(linked->start(&error)) << error;
  }
  void asPlugin(const std::function<void()>& work) {
    linked->host().runAsModule(linked->host().modules().front().id, work);
  }
  Desktop& desktop() { return linked->host().desktop; }
  Desktop::Object& object(const hdi::core::DesktopObject& handle) {
    Desktop::Object* found = desktop().find(handle.handle());
    EXPECT_NE(found, nullptr);
    return *found;
  }
  Desktop::Object& dialogWidget(const std::string& name) {
    Desktop::Object* found = desktop().findWidget(object(thePrefs->updateDialog), name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  void act(Desktop::Object& widget, const std::string& event) {
    std::string error;
    EXPECT_TRUE(desktop().act(widget, event, error)) << error;
  }
  // Toggles the dialog's check box as a person clicks it.
  void toggleAutoCheck() {
    Desktop::Object& box = object(thePrefs->autoCheckBox);
    box.numbers["checked"] = box.number("checked") != 0 ? 0 : 1;
    act(box, "click");
  }

  // Runs a manual check to its end; `inside` runs at each showing of the update dialog, which
  // is then closed the way the framework allows when no button has closed it.
  int manualCheck(const std::function<void()>& inside) {
    int showings = 0;
    linked->host().modalDriver = [&](uint64_t window) {
      ++showings;
      inside();
      if (desktop().isModalOpen(window)) desktop().endModal(window, 0);
    };
    asPlugin([] { thePrefs->checkForUpdate(true); });
    linked->host().deliverFinishedWork(true);
    linked->host().modalDriver = nullptr;
    return showings;
  }

  nlohmann::json storedPrefs() const {
    return nlohmann::json::parse(
               readFile(home.path() / ".local/share/Tessery/Typecask 23/Preferences"))
        .at("Prefs");
  }

  TemporaryHome home;
  LocalHttpServer server;
  std::unique_ptr<LinkedHost> linked;
};

TEST_F(UpdateCheckTest, SchedulingKeepsThePeriodInRangeAndStoresTheNextDate) {
  const struct {
    const char* today;
    int32_t period;
    int32_t kept;
    const char* due;
  } cases[] = {
      {"2025-12-20", 30, 30, "2026-01-19"},   {"2024-02-28", 1, 1, "2024-02-29"},
      {"2023-02-28", 1, 1, "2023-03-01"},     {"2025-03-07", 0, 1, "2025-03-08"},
      {"2025-03-07", -40, 1, "2025-03-08"},   {"2025-03-07", 500, 180, "2025-09-03"},
      {"2025-03-07", 180, 180, "2025-09-03"}, {"2025-03-07", INT32_MIN, 1, "2025-03-08"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.today) + " + " + std::to_string(c.period));
    TemporaryHome fresh;
    start(c.today);
    thePrefs->checkFrequencyDays = c.period;
    asPlugin([] { thePrefs->scheduleNextCheck(); });
    EXPECT_EQ(thePrefs->checkFrequencyDays, c.kept);
    EXPECT_EQ(thePrefs->nextCheckDate, c.due);
    EXPECT_FALSE(thePrefs->checkDue);
    const auto stored = nlohmann::json::parse(
                            readFile(fresh.path() / ".local/share/Tessery/Typecask 23/Preferences"))
                            .at("Prefs");
    EXPECT_EQ(stored["vCheckFreq"], c.kept);
    EXPECT_EQ(stored["vCheckDue"], c.due);
    linked->host().quit();
  }
}

TEST_F(UpdateCheckTest, TheStartUpCheckCountsAsAttemptedEvenWhenOff) {
  start();
  thePrefs->autoCheck = false;
  linked->host().wait(90);
  EXPECT_TRUE(thePrefs->autoCheckAttempted);
  EXPECT_EQ(server.requests(), Lines{});
  // Nothing clears the mark while the host runs: a second call checks no more.
  thePrefs->autoCheck = true;
  asPlugin([] { thePrefs->onStartupCheckTimer(); });
  linked->host().wait(1000);
  EXPECT_EQ(server.requests(), Lines{});
}

TEST_F(UpdateCheckTest, TheDialogComesFilledWithTheFocusWhereTheSwitchSays) {
  start();
  linked->host().wait(30);
  EXPECT_EQ(manualCheck([&] {
              EXPECT_EQ(object(thePrefs->daysField).number("justification"), 20);
              EXPECT_EQ(object(thePrefs->updateMessageLabel).number("bold"), 0);
              EXPECT_EQ(dialogWidget("Not Now").number("style"), 10);
              EXPECT_EQ(dialogWidget("Get Update").number("style"), 20);
              EXPECT_EQ(desktop().focusedWidget(), thePrefs->daysField.handle());
              toggleAutoCheck();
              EXPECT_FALSE(thePrefs->autoCheck);
              EXPECT_TRUE(desktop().focusIsWithHost());
              toggleAutoCheck();
              EXPECT_TRUE(thePrefs->autoCheck);
              EXPECT_EQ(desktop().focusedWidget(), thePrefs->daysField.handle());
              toggleAutoCheck();
            }),
            1);
  // Closed without a button: the switch's last state stands, and the rescheduling after the
  // dialog writes it.
  EXPECT_FALSE(thePrefs->autoCheck);
  EXPECT_EQ(storedPrefs()["autoVCheck"], false);

  EXPECT_EQ(manualCheck([&] {
              EXPECT_EQ(object(thePrefs->autoCheckBox).number("checked"), 0);
              EXPECT_TRUE(desktop().focusIsWithHost());
            }),
            1);
}

TEST_F(UpdateCheckTest, TheSwitchSavesNothingUntilAButtonIsPressed) {
  start();
  linked->host().wait(30);
  const auto file = home.path() / ".local/share/Tessery/Typecask 23/Preferences";
  std::string before, afterToggles;
  manualCheck([&] {
    before = readFile(file);
    toggleAutoCheck();
    toggleAutoCheck();
    toggleAutoCheck();
    afterToggles = readFile(file);
    act(dialogWidget("Not Now"), "click");
  });
  EXPECT_EQ(afterToggles, before);
  EXPECT_EQ(storedPrefs()["autoVCheck"], false);
}

TEST_F(UpdateCheckTest, ADialogClosedWithoutItsButtonsStillMovesTheNextCheck) {
  start("2025-03-07");
  linked->host().wait(30);
  ASSERT_TRUE(thePrefs->checkDue);
  EXPECT_EQ(manualCheck([] {}), 1);
  EXPECT_EQ(thePrefs->nextCheckDate, "2025-04-06");
  EXPECT_FALSE(thePrefs->checkDue);
  EXPECT_FALSE(thePrefs->manualCheck);
  EXPECT_EQ(thePrefs->pendingRequest, nullptr);
  EXPECT_EQ(storedPrefs()["vCheckDue"], "2025-04-06");
}

// Texts that no key can put into the field (it takes digits only), set straight into it.
TEST_F(UpdateCheckTest, TheDaysValueOfTextsNoKeyCanMake) {
  const struct {
    const char* text;
    bool recommendation;  // the message that more than 30 days is too long
    int period;
  } cases[] = {
      {"", false, 30},     {"12,9", false, 12},   {"30.5", true, 30},
      {"1e12", true, 180}, {"weekly", false, 30}, {"nan", false, 30},
  };
  start();
  linked->host().wait(30);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    linked->mark();
    manualCheck([&] {
      object(thePrefs->daysField).texts["text"] = c.text;
      act(dialogWidget("Not Now"), "click");
    });
    EXPECT_EQ(linked->sawSinceMark("alert: Update checks to this version of Typecask are "
                                   "recommended at least every 30 days."),
              c.recommendation);
    EXPECT_EQ(thePrefs->checkFrequencyDays, c.period);
    EXPECT_EQ(storedPrefs()["vCheckFreq"], c.period);
  }
}

TEST_F(UpdateCheckTest, AChangeWithoutATypedKeyIsRefused) {
  start();
  linked->host().wait(30);
  manualCheck([&] {
    Desktop::Object& field = object(thePrefs->daysField);
    ASSERT_EQ(field.text("lastTyped"), "");
    field.texts["text"] = "99";
    act(field, "changing");
    EXPECT_EQ(field.text("text"), "30");
    EXPECT_EQ(thePrefs->lastDaysText, "30");
  });
}

TEST_F(UpdateCheckTest, ACheckDuringTheDownloadProbeLetsBothFinish) {
  server.route(kProbeTarget, Reply::answer(200, "PK"));
  start();
  linked->host().wait(30);
  linked->mark();
  int showings = 0;
  linked->host().modalDriver = [&](uint64_t window) {
    if (++showings == 1) {
      act(dialogWidget("Get Update"), "click");
      // The probe is on its way; the user asks again before it ends.
      asPlugin([] { thePrefs->checkForUpdate(true); });
    }
    if (desktop().isModalOpen(window)) desktop().endModal(window, 0);
  };
  asPlugin([] { thePrefs->checkForUpdate(true); });
  linked->host().deliverFinishedWork(true);
  linked->host().deliverFinishedWork(true);
  linked->host().modalDriver = nullptr;
  EXPECT_EQ(showings, 2);
  const Lines lines = linked->linesSinceMark();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "url: " + server.baseUrl() + kProbeTarget), 1);
  // The probe and the second check run side by side; either may reach the server first.
  Lines requests = server.requests();
  std::sort(requests.begin(), requests.end());
  EXPECT_EQ(requests, (Lines{kVersionTarget, kVersionTarget, kProbeTarget}));
  EXPECT_EQ(thePrefs->pendingRequest, nullptr);
  EXPECT_EQ(thePrefs->downloadProbe, nullptr);
}

TEST_F(UpdateCheckTest, ANewerCheckReplacesOneStillInFlight) {
  start();
  linked->host().wait(30);
  int showings = 0;
  linked->host().modalDriver = [&](uint64_t window) {
    ++showings;
    desktop().endModal(window, 0);
  };
  asPlugin([] {
    thePrefs->checkForUpdate(false);
    thePrefs->checkForUpdate(true);
  });
  linked->host().deliverFinishedWork(true);
  linked->host().modalDriver = nullptr;
  EXPECT_EQ(showings, 1);
  EXPECT_EQ(thePrefs->pendingRequest, nullptr);
}

TEST_F(UpdateCheckTest, AnOfferThatComesBeforeTheDialogExistsLeavesTheCheckDue) {
  // The host's own start takes longer than the 90 seconds to the automatic check.
  start("2025-03-07", 100);
  EXPECT_EQ(server.requests(), Lines{kVersionTarget});
  EXPECT_TRUE(thePrefs->checkDue);
  EXPECT_EQ(thePrefs->nextCheckDate, "2025-03-07");
  EXPECT_EQ(storedPrefs()["vCheckDue"], "2025-03-07");
  const Lines lines = linked->host().transcript.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "dialog: Update Typecask"), 0);
  // Once the host has started, the dialog is there for the next check.
  EXPECT_EQ(manualCheck([] {}), 1);
  EXPECT_EQ(thePrefs->nextCheckDate, "2025-04-06");
}

}  // namespace
