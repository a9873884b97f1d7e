/*
 * Ties the product's preferences object to its store and to theGlobals. startUp adds the maker's
 * menu entry, opens the store and only then reads values, since readValues reads from prefsStore.
 * readValues and writeValues copy the four product settings between their pref objects and
 * theGlobals, each after the maker's part.
 */
#include "base/prefs.h"

#include "base/globals.h"
#include "base/product.h"
#include "hdi/core/callback.h"

qv::qvPrefs* thePrefs = nullptr;

namespace qv {

qvPrefs::~qvPrefs() = default;

void qvPrefs::setDefaults() {}

void qvPrefs::startUp() {
  qvBasePrefs::startUp();
  addMakerMenuItem(kProductWord);
  // This replaces the callback that addMakerMenuItem set, so choosing the entry calls
  // productMenuItemChosen rather than makerMenuItemChosen.
  makerMenuItem.setCallback(hdi::core::__Callback<qvPrefs>(this, &qvPrefs::productMenuItemChosen));
  openStore();
  readValues();
}

void qvPrefs::shutDown() {}

void qvPrefs::readValues() {
  qvBasePrefs::readValues();
  // The global is passed in, then overwritten from the pref, so after reading, theGlobals holds
  // what the pref holds.
  prefsStore.getOrCreateBoolPref("usePasswd", theGlobals.passwordRequired, passwordRequiredPref);
  theGlobals.passwordRequired = passwordRequiredPref.boolValue();
  prefsStore.getOrCreateStringPref("pWord", theGlobals.password, passwordPref);
  theGlobals.password = passwordPref.stringValue();
  prefsStore.getOrCreateBoolPref("TypecaskOn", theGlobals.autoArchive, autoArchivePref);
  theGlobals.autoArchive = autoArchivePref.boolValue();
  prefsStore.getOrCreateBoolPref("freeMode", theGlobals.freeModeOn, freeModePref);
  theGlobals.freeModeOn = freeModePref.boolValue();
}

bool qvPrefs::writeValues() {
  qvBasePrefs::writeValues();
  freeModePref.setBoolValue(theGlobals.freeModeOn);
  passwordRequiredPref.setBoolValue(theGlobals.passwordRequired);
  autoArchivePref.setBoolValue(theGlobals.autoArchive);
  passwordPref.setStringValue(theGlobals.password);
  return saveStore();
}

}  // namespace qv
