/*
 * Defines the shared globals record and the start-up checks that fill it. initGlobals compares the
 * host's major version with the target. On a mismatch it treats an integer in the host's
 * preferences, kept under a section per product and target version, as a state: 0 or absent shows
 * the warning once and stores 1, while 2 disables the plug-in before the help colour is loaded.
 * loadHelpColor reads an optional colour from the host's preferences and falls back to red.
 */
#include "base/globals.h"

#include <algorithm>
#include <string>

#include "base/machine_identifier.h"
#include "base/maker_settings.h"
#include "base/string_utils.h"
#include "hdi/core/host_app.h"

qvGlobals theGlobals;
const double panelWidth = 240.0;

namespace qv {

const char* const kDevelopmentMachineIds[3] = {
    "6F1C2A90-3B7D-4E55-9A12-C0FFEE7D2B41",
    "B83E0D57-91A4-4C2F-8E6B-2D4F7A19C305",
    "0D5A7E3C-64B9-4F18-A2D7-95E1B8C04F6A",
};

void resetGlobals() {
  // Assigning a default-constructed record empties the message queue and reopens it as well as
  // clearing the settings.
  qvGlobals defaults;
  theGlobals = defaults;
}

}  // namespace qv

namespace {

constexpr char kWarningTemplate[] =
    "The $PluginName plugin was built for Adobe Illustrator version $targetVer; you are running "
    "version $appVer. You may remove it from the plugins folder if it fails to function "
    "properly. It is recommended that you download the correct version of this plugin at:";

// Exact text comparison, so an empty identifier matches none of the listed ones.
bool isDevelopmentMachine() {
  const std::string id = qv::machineIdentifier();
  return std::any_of(std::begin(qv::kDevelopmentMachineIds), std::end(qv::kDevelopmentMachineIds),
                     [&](const char* known) { return id == known; });
}

}  // namespace

void qvBaseGlobals::initGlobals(const std::string& productWord) {
  pluginEnabled = true;
  auto* host = hdi::core::HostApp::instance();
  const int hostVersion = host->versionMajor();
  if (hostVersion != qv::kTargetHostVersion) {
    // For a product word "X" and target 29, the section is "QvX-29".
    const std::string section = "Qv" + productWord + "-" + std::to_string(qv::kTargetHostVersion);
    const std::string key = "launchedThisVersion";
    int32_t stored = 0;
    if (!host->getIntegerPref(section, key, stored)) stored = 0;
    if (stored == 0) {
      std::string message =
          std::string(kWarningTemplate) + "\n" + qv::makerWebSite() + "/downloads/plugins.";
      message = qv::replaceAll(message, "$PluginName", productWord);
      message = qv::replaceAll(message, "$targetVer", std::to_string(qv::kTargetHostVersion));
      message = qv::replaceAll(message, "$appVer", std::to_string(hostVersion));
      if (!isDevelopmentMachine()) hdi::core::alert(message);
      // Stored as 1 even where the alert stayed quiet, so a development machine is never warned
      // later either.
      host->setIntegerPref(section, key, 1);
    }
    // Only 2 disables the plug-in; 1 and any other value let it run without a warning. A warning
    // stored just now leaves the local value at 0.
    if (stored == 2) {
      pluginEnabled = false;
      return;
    }
  }
  loadHelpColor();
}

void qvBaseGlobals::loadHelpColor() {
  auto* host = hdi::core::HostApp::instance();
  hdi::core::Color color(0, 0, 0, 1);
  bool dim = false;
  // The colour components and the dim flag are read only when an opacity is stored.
  if (host->getRealPref("Qv", "HelpColorO", color.a)) {
    host->getRealPref("Qv", "HelpColorR", color.r);
    host->getRealPref("Qv", "HelpColorG", color.g);
    host->getRealPref("Qv", "HelpColorB", color.b);
    host->getBoolPref("Qv", "HelpColorDim", dim);
  }
  // The order matters. A stored opacity of 0 is first made 1, so an all-zero stored colour becomes
  // opaque black and then red. Dimming comes last and sets the opacity to 0.5 whatever was stored.
  if (color.a == 0) color.a = 1;
  if (color == hdi::core::Color(0, 0, 0, 1)) color = hdi::core::Color(1, 0, 0, 1);
  if (dim) color.a = 0.5;
  helpColor = color;
}
