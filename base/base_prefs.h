// The maker's common preferences object: the preferences folder and file with the update
// check's keys, the start-up sequence of the maker's code (message flush, welcome, menu
// entry), the message dialog and the product's entry in the maker's menu group. The product
// derives from it (prefs.h). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "hdi/core/controls.h"
#include "hdi/core/dialogs.h"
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
  // Schedules the message flush, finds or makes the folders, loads the file, queues the
  // welcome on a first run, reads the values and writes the file back whole.
  virtual void startUp();
  // Builds the message dialog, hidden.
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
  hdi::core::FloatingDialog messageDialog;
  hdi::core::TextView messageView;  // the message dialog's text

 protected:
  // Saves the store to `prefsPath`, but only once `startUp` has found the file's folder:
  // otherwise `prefsPath` names a folder, and writing there would put a file in its place.
  bool saveStore();

 private:
  void makerMenuItemChosen() {}

  bool prefsFileLocated_ = false;
};

// Today's date in the preferences' format.
std::string todayText();

}  // namespace qv
