// The product's preferences object: the maker's part and the product's four settings, which
// it reads into and writes from `theGlobals`. Main thread only.
#pragma once

#include "base/base_prefs.h"

namespace qv {

class qvPrefs : public qvBasePrefs {
 public:
  qvPrefs() = default;
  ~qvPrefs() override;

  void setDefaults() override;
  // The maker's start-up, then the menu entry, the store loaded again and the values read.
  void startUp() override;
  // Leaves the menu entry in place.
  void shutDown() override;
  void readValues() override;
  // Writes the file twice: once for the maker's keys, once more with the product's.
  bool writeValues() override;

  hdi::core::BoolPref passwordRequiredPref;
  hdi::core::BoolPref autoArchivePref;
  hdi::core::BoolPref freeModePref;
  hdi::core::StringPref passwordPref;

 private:
  void productMenuItemChosen() {}
};

}  // namespace qv

// The one preferences object, made by the plug-in object while the plug-in is enabled.
extern qv::qvPrefs* thePrefs;
