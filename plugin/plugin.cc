#include "plugin/plugin.h"

#include "base/globals.h"
#include "base/prefs.h"
#include "plugin/host_suites.h"

tcask::Plugin* thePlugin = nullptr;

bool pluginSetup(hdi::core::Plugin* corePlugin) {
  thePlugin = new tcask::Plugin(corePlugin);
  using Hook = hdi::core::__Callback<tcask::Plugin>;
  corePlugin->setStartupCallback(Hook(thePlugin, &tcask::Plugin::onStartup));
  corePlugin->setPostStartupCallback(Hook(thePlugin, &tcask::Plugin::onPostStartup));
  corePlugin->setPreShutdownCallback(Hook(thePlugin, &tcask::Plugin::onPreShutdown));
  corePlugin->setShutdownCallback(Hook(thePlugin, &tcask::Plugin::onShutdown));
  return true;
}

void pluginTeardown(hdi::core::Plugin*) {
  if (!thePlugin) return;
  thePlugin->corePlugin = nullptr;
  delete thePlugin;
  thePlugin = nullptr;
}

namespace tcask {

Plugin::Plugin(hdi::core::Plugin* corePlugin) : corePlugin(corePlugin) {
  corePlugin->setName("Typecask Plugin");
  qv::resetGlobals();
  theGlobals.initGlobals("Typecask");
  if (!theGlobals.pluginEnabled) return;
  // The About box comes first; it is handed thePrefs once that exists.
  thePrefs = new qv::qvPrefs();
}

void Plugin::onStartup() {
  if (!theGlobals.pluginEnabled) return;
  thePrefs->startUp();
  acquireHostSuites(corePlugin->basicSuite());
  lastPromptPassword.clear();
  archivedHere = false;
}

void Plugin::onPostStartup() {
  if (!theGlobals.pluginEnabled) return;
  thePrefs->postStartUp();
}

void Plugin::onPreShutdown() {
  if (!theGlobals.pluginEnabled) return;
  thePrefs->preShutdown();
  releaseHostSuites(corePlugin->basicSuite());
}

void Plugin::onShutdown() {
  if (!theGlobals.pluginEnabled) return;
  thePrefs->shutDown();
  delete thePrefs;
  thePrefs = nullptr;
}

}  // namespace tcask
