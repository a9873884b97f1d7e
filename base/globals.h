// The one globals record shared by every part of the plug-in (main thread only).
#pragma once

#include <string>
#include <vector>

#include "hdi/core/color.h"

// The maker's common record.
class qvBaseGlobals {
 public:
  qvBaseGlobals() = default;
  qvBaseGlobals(const qvBaseGlobals&) = default;
  qvBaseGlobals& operator=(const qvBaseGlobals&) = default;
  virtual ~qvBaseGlobals() = default;

  // Warns once about a host version other than the target, keeps the plug-in inactive when
  // the host's preferences ask for it, and loads the help colour.
  void initGlobals(const std::string& productWord);
  void loadHelpColor();

  bool pluginEnabled = false;
  std::vector<std::string> deferredMessages;
  bool deferredQueueClosed = false;
  hdi::core::Color helpColor;
};

// The product's record: the maker's part and the product's four settings.
class qvGlobals : public qvBaseGlobals {
 public:
  qvGlobals() = default;
  qvGlobals(const qvGlobals&) = default;
  qvGlobals& operator=(const qvGlobals&) = default;
  ~qvGlobals() override = default;

  bool autoArchive = false;       // "TypecaskOn"
  bool passwordRequired = false;  // "usePasswd"
  bool freeModeOn = false;        // "freeMode"
  std::string password;           // "pWord"
};

extern qvGlobals theGlobals;
// The product panel's width in points.
extern const double panelWidth;

namespace qv {

// The host major version the plug-in is built for.
inline constexpr int kTargetHostVersion = 29;

// Identifiers of the maker's development computers, where the version warning stays quiet.
extern const char* const kDevelopmentMachineIds[3];

// Resets `theGlobals` to its defaults.
void resetGlobals();

}  // namespace qv
