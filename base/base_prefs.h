// The maker's common preferences object: the preferences folder and file with the update
// check's keys, the start-up sequence of the maker's code (message flush, update check,
// welcome, menu entry), the update check with its dialog, the message dialog and the
// product's entry in the maker's menu group. The product derives from it (prefs.h). Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hdi/core/controls.h"
#include "hdi/core/dialogs.h"
#include "hdi/core/internet_get.h"
#include "hdi/core/menu.h"
#include "hdi/core/preferences.h"

namespace qv {

class qvBasePrefs {
 public:
  qvBasePrefs();
  qvBasePrefs(const qvBasePrefs&) = delete;
  qvBasePrefs& operator=(const qvBasePrefs&) = delete;

  virtual ~qvBasePrefs();
  // Never called; kept for derived products.
  virtual void setDefaults();
  // Schedules the update check and the message flush, finds or makes the folders, loads the
  // file, queues the welcome on a first run, reads the values and writes the file back whole.
  virtual void startUp();
  // Builds the message dialog and the update dialog, hidden.
  virtual void postStartUp();
  // Writes the preferences, then destroys the dialogs.
  virtual void preShutdown();
  // Removes the product's entry from the maker's menu group.
  virtual void shutDown();
  virtual void readValues();
  // Answers whether the last write of the file succeeded.
  virtual bool writeValues();
  // Loads the store from `prefsPath` again; the file's content replaces the store's.
  virtual bool openStore();
  virtual bool savePrefs();
  virtual void postWelcome();

  // Shows the queued messages together in the message dialog and closes the queue.
  void flushDeferredMessages();
  void buildMessageDialog();
  void closeMessageDialog();
  // Puts "productWord..." into the maker's group "Tessery Plugins", made when no plug-in of
  // the maker has made it yet.
  void addMakerMenuItem(const std::string& productWord);

  // The update check (update/update_check.cc). Once per run, 90 seconds after start-up: checks
  // when automatic checks are on and the next check date has come.
  void onStartupCheckTimer();
  // Keeps the period within 1..180 days, sets the next check date that many days after today
  // and saves.
  void scheduleNextCheck();
  // Asks the maker's web site for the current version; the answer comes later.
  void checkForUpdate(bool manual);
  void onVersionAnswer();
  void onVersionRequestFailed();
  // The download probe's ends: either way the download address opens in the browser.
  void onDownloadProbeAnswer();
  void onDownloadProbeFailed();

  // The update dialog (update/update_dialog.cc), built once after the host has started.
  void buildUpdateDialog();
  void onAutoCheckToggled();
  void onNotNow();
  void onGetUpdate();
  void onDaysFieldChanged();
  void onDaysFieldChanging();

  bool firstRun = false;
  bool autoCheckAttempted = false;
  hdi::core::StringPref nextCheckDatePref;
  hdi::core::NumberPref checkFrequencyPref;
  hdi::core::BoolPref autoCheckPref;
  hdi::core::Preferences prefsStore;
  std::string prefsPath;
  hdi::core::MenuGroup makerMenuGroup;
  hdi::core::MenuItem makerMenuItem;
  int32_t checkFrequencyDays = 30;
  bool checkDue = true;
  bool autoCheck = true;
  std::string nextCheckDate;
  hdi::core::ModalDialog updateDialog;
  std::string lastDaysText;  // the days field's last accepted text
  hdi::core::TextField daysField;
  hdi::core::Label updateMessageLabel;
  hdi::core::Checkbox autoCheckBox;
  std::string downloadUrl;
  std::string downloadFileName;
  // The version request in flight, and the download probe in flight. Each has a slot of its
  // own so that neither cancels the other: a check started while the probe runs must not
  // keep the browser from opening, nor the probe's end drop the check's answer. A new request
  // of the same kind replaces (and so cancels) the one before it.
  std::unique_ptr<hdi::core::InternetGET> pendingRequest;
  std::unique_ptr<hdi::core::InternetGET> downloadProbe;
  bool manualCheck = false;
  hdi::core::FloatingDialog messageDialog;
  hdi::core::TextView messageView;  // the message dialog's text

 protected:
  // Saves the store to `prefsPath`, but only once `startUp` has found the file's folder:
  // otherwise `prefsPath` names a folder, and writing there would put a file in its place.
  bool saveStore();

 private:
  void makerMenuItemChosen() {}
  // Fills the update dialog with `message` and the settings, runs it, then schedules the
  // next check however it was closed.
  void showUpdateDialog(const std::string& message);
  // Reads the days field into the period and schedules the next check.
  void takeDaysValue();

  bool prefsFileLocated_ = false;
};

// The format of the dates the preferences keep.
inline constexpr char kDateFormat[] = "Y-m-d";

// Today's date in the preferences' format.
std::string todayText();

}  // namespace qv
