// Handlers of the panel's controls. Each gives the keyboard focus back to the host first.
// A settings change is written to the preferences while no document is open; with a document
// open, a password change is written into the document's archive instead.
#include <utility>

#include "archive/extract_archive.h"
#include "base/globals.h"
#include "base/prefs.h"
#include "hdi/core/host_app.h"
#include "plugin/plugin.h"

namespace tcask {
namespace {

bool documentOpen() {
  return hdi::core::HostApp::instance()->documentCount() != 0;
}

void writePreferences() {
  if (thePrefs) thePrefs->writeValues();
}

}  // namespace

void Plugin::onAutoToggle() {
  autoToggleButton.returnFocusToHost();
  theGlobals.autoArchive = !theGlobals.autoArchive;
  refreshStatus();
  writePreferences();
}

void Plugin::onPasswordCheckbox() {
  passwordCheckbox.returnFocusToHost();
  const bool requiredBefore = theGlobals.passwordRequired;
  theGlobals.passwordRequired = passwordCheckbox.state() == hdi::core::Checkbox::Checked;
  if (!documentOpen())
    writePreferences();
  else if (updateArchive() == UpdateRefused::Yes) {
    theGlobals.passwordRequired = requiredBefore;  // the refresh puts the box back
    refreshStatus(EditedField::Set);
    return;
  }
  refreshStatus();
}

void Plugin::onPasswordField() {
  passwordField.returnFocusToHost();
  if (theGlobals.freeModeOn || passwordHiddenHere()) {
    // An answer for Extract, as the prompt's is: never the password a setting or an archive keeps.
    typedAnswer = passwordField.text();
    refreshStatus();
    return;
  }
  const std::string passwordBefore = theGlobals.password;
  const bool requiredBefore = theGlobals.passwordRequired;
  theGlobals.password = passwordField.text();
  theGlobals.passwordRequired = !theGlobals.password.empty();
  if (documentOpen()) {
    // The field still holds the typed text, which becomes the archive's password. A refused
    // update refuses the new password too; the refresh puts the field back.
    if (updateArchive() == UpdateRefused::Yes) {
      theGlobals.password = passwordBefore;
      theGlobals.passwordRequired = requiredBefore;
      refreshStatus(EditedField::Set);
      return;
    }
    refreshStatus();
  } else {
    refreshStatus();
    writePreferences();
  }
}

void Plugin::onUpdateButton() {
  updateButton.returnFocusToHost();
  updateArchive();
  refreshStatus();
}

void Plugin::onExtractButton() {
  extractButton.returnFocusToHost();
  if (!theGlobals.freeModeOn && !theGlobals.passwordRequired) {
    extractArchive();
    return;
  }
  // What the field holds answers this extraction only, as the prompt's answer does. Where the
  // field is emptied once an edit ends, the text typed there answers.
  const bool fieldAnswers = theGlobals.freeModeOn || passwordHiddenHere();
  const std::string answer = fieldAnswers ? typedAnswer : passwordField.text();
  const std::string password = std::exchange(theGlobals.password, answer);
  const Answer taken = extractArchive();
  theGlobals.password = password;
  if (taken == Answer::Taken) onRightAnswer();
}

}  // namespace tcask
