/*
 * Runs the common preferences object's life cycle. startUp first schedules the delayed update
 * check and message flush, then decides where the preferences file lives, loads it, reads the
 * three update-check values and writes them straight back. Until startUp reaches the file,
 * prefsPath names a folder and prefsFileLocated_ stays false, so saveStore saves nothing and
 * answers false. readValues binds each pref object to its key in the store, and writeValues copies
 * the members back into those objects before saving. preShutdown saves before it tears down the
 * dialogs.
 */
#include "base/base_prefs.h"

#include <algorithm>
#include <cstdint>

#include "base/deferred_messages.h"
#include "base/product.h"
#include "hdi/core/callback.h"
#include "hdi/core/date.h"
#include "hdi/core/host_app.h"
#include "hdi/core/paths.h"
#include "hdi/core/timer.h"

namespace qv {
namespace {

constexpr char kMakerFolder[] = "Tessery";
constexpr char kPrefsFile[] = "Preferences";
constexpr double kMessageFlushDelay = 30;  // seconds after start-up
constexpr double kStartupCheckDelay = 90;  // seconds after start-up

// Puts the platform separator in front, so appending the result to a folder path gives a child
// path.
std::string separated(const std::string& name) {
  return hdi::core::kPathSeparator + name;
}

void reportPrefsProblem(const std::string& what) {
  hdi::core::alert(std::string(kProductWord) + ": There was an error " + what +
                   ". Please report this as a bug.");
}

// Due on or after the stored date, so a date already past counts as due, not only today's.
bool isDue(const std::string& nextCheckDate) {
  return hdi::core::Date::today() >= hdi::core::Date::fromString(nextCheckDate, kDateFormat);
}

}  // namespace

std::string todayText() {
  return hdi::core::Date::today().format(kDateFormat);
}

qvBasePrefs::qvBasePrefs() : prefsPath("") {}

qvBasePrefs::~qvBasePrefs() = default;

void qvBasePrefs::setDefaults() {
  checkFrequencyDays = 30;
  nextCheckDate = todayText();
  // nextCheckDate was just set to today, so checkDue comes out true here.
  checkDue = isDue(nextCheckDate);
  manualCheck = false;
  autoCheckAttempted = false;
}

void qvBasePrefs::startUp() {
  // Both callbacks are scheduled before any early return below, so the update check and the
  // message flush still run when the settings cannot be read or kept.
  hdi::core::scheduleCallback(kStartupCheckDelay, hdi::core::__Callback<qvBasePrefs>(
                                                      this, &qvBasePrefs::onStartupCheckTimer));
  hdi::core::scheduleCallback(kMessageFlushDelay, hdi::core::__Callback<qvBasePrefs>(
                                                      this, &qvBasePrefs::flushDeferredMessages));
  firstRun = false;
  // Cleared before the early returns, so a start-up that stops short leaves saveStore inert.
  prefsFileLocated_ = false;

  prefsPath = hdi::core::userDataFolder(kMakerFolder, true);
  const std::string productFolder =
      prefsPath + separated(std::string(kProductWord) + " " + std::to_string(kProductMajorVersion));
  // Another user could read the password there, or hand over settings of theirs.
  std::string notOwn;
  // The ownership check runs before any folder is made. notOwn receives the path that belongs to
  // someone else, and it is quoted in the message. Returning here leaves prefsPath at the maker
  // folder with prefsFileLocated_ false, so defaults are used and nothing is written.
  if (!hdi::core::isUsersOwnPath(productFolder + separated(kPrefsFile), notOwn)) {
    postDeferredMessage(std::string(kProductWord) + "'s settings are not read or kept in \"" +
                        productFolder + "\", because \"" + notOwn + "\" belongs to another user. " +
                        kProductWord +
                        " starts with its default settings and keeps no change to them.");
    return;
  }
  // Without the maker folder the same happens silently: defaults stay in use and nothing is saved.
  if (!hdi::core::pathExists(prefsPath)) return;

  prefsPath = productFolder;
  // It holds the password in clear.
  if (!hdi::core::pathExists(prefsPath) && !hdi::core::makePrivateFolder(prefsPath))
    reportPrefsProblem("creating the preferences directory");
  // This check also follows a failed creation, so that case is reported a second time before
  // giving up.
  if (!hdi::core::pathExists(prefsPath)) {
    reportPrefsProblem("verifying the preferences location");
    return;
  }

  prefsPath += separated(kPrefsFile);
  prefsFileLocated_ = true;
  // Taken before load, from whether the file existed at that point.
  firstRun = !hdi::core::pathExists(prefsPath);
  if (!prefsStore.load(prefsPath)) {
    reportPrefsProblem("loading the preferences file");
    return;
  }
  // The welcome is only queued; it appears with the other messages at the flush.
  if (firstRun) postWelcome();
  readValues();
  // Writes the file back with the values just read, including the defaults given to keys that were
  // absent.
  savePrefs();
}

void qvBasePrefs::postStartUp() {
  buildMessageDialog();
  buildUpdateDialog();
}

void qvBasePrefs::preShutdown() {
  savePrefs();
  updateDialog.destroy();
  daysField = hdi::core::TextField();
  updateMessageLabel = hdi::core::Label();
  autoCheckBox = hdi::core::Checkbox();
  messageDialog.destroy();
  messageView = hdi::core::TextView();
}

void qvBasePrefs::shutDown() {
  makerMenuItem.destroy();
}

void qvBasePrefs::readValues() {
  const std::string today = todayText();
  // Today is the default, so a missing key makes the update check due at once.
  prefsStore.getOrCreateStringPref("vCheckDue", today, nextCheckDatePref);
  nextCheckDate = nextCheckDatePref.stringValue();
  prefsStore.getOrCreateNumberPref("vCheckFreq", 30, checkFrequencyPref);
  // Narrows without wrapping: a stored 5000000000 becomes INT32_MAX. The 1..180 limit is applied
  // only when the next check is scheduled.
  checkFrequencyDays =
      int32_t(std::clamp<int64_t>(checkFrequencyPref.intValue(), INT32_MIN, INT32_MAX));
  prefsStore.getOrCreateBoolPref("autoVCheck", true, autoCheckPref);
  autoCheck = autoCheckPref.boolValue();
  checkDue = isDue(nextCheckDate);
}

bool qvBasePrefs::writeValues() {
  nextCheckDatePref.setStringValue(nextCheckDate);
  checkFrequencyPref.setIntValue(checkFrequencyDays);
  autoCheckPref.setBoolValue(autoCheck);
  // Saving goes through saveStore, so it is refused until startUp has located the file.
  return saveStore();
}

bool qvBasePrefs::openStore() {
  return prefsStore.load(prefsPath);
}

bool qvBasePrefs::savePrefs() {
  return writeValues();
}

bool qvBasePrefs::saveStore() {
  return prefsFileLocated_ && prefsStore.save(prefsPath);
}

}  // namespace qv
