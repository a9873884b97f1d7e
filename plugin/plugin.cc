/*
 * Creates the product's single Plugin when the framework sets the module up, ties the four
 * lifecycle hooks to it, and deletes it at teardown. Each hook does nothing unless the constructor
 * found the plug-in enabled, which is also the only case where the about and preferences objects
 * exist. Start-up installs the menus, notifiers, suites and timer, and post-start-up builds the
 * dialogs and the panel. Pre-shutdown releases the suites, and shut-down destroys what remains.
 */
#include "plugin/plugin.h"

#include "about/about.h"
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
  // A disabled plug-in creates neither object, and every hook's test of the same flag keeps them
  // from being used.
  if (!theGlobals.pluginEnabled) return;
  theAbout = new qv::About();
  thePrefs = new qv::qvPrefs();
  theAbout->prefs = thePrefs;
}

void Plugin::onStartup() {
  if (!theGlobals.pluginEnabled) return;
  thePrefs->startUp();
  theAbout->addAboutMenuItem();
  installMenus();
  subscribeNotifiers();
  acquireHostSuites(corePlugin->basicSuite());
  lastPromptPassword.clear();
  archivedHere = false;
  startStatusTimer();
}

void Plugin::onPostStartup() {
  if (!theGlobals.pluginEnabled) return;
  theAbout->buildAboutDialog();
  thePrefs->postStartUp();
  buildPanel();
  buildPasswordPrompt();
}

void Plugin::onPreShutdown() {
  if (!theGlobals.pluginEnabled) return;
  theAbout->aboutDialog.destroy();
  theAbout->helpPanel.destroy();
  thePrefs->preShutdown();
  releaseHostSuites(corePlugin->basicSuite());
}

void Plugin::onShutdown() {
  if (!theGlobals.pluginEnabled) return;
  theAbout->aboutMenuGroup.destroy();
  theAbout->aboutMenuItem.destroy();
  thePrefs->shutDown();
  delete theAbout;
  theAbout = nullptr;
  // Emptied after deletion, so the panel's preference writes, which test thePrefs, do nothing
  // afterwards.
  delete thePrefs;
  thePrefs = nullptr;
  panelMenuItem.destroy();
  extractMenuItem.destroy();
  productPanel.destroy();
  passwordDialog.destroy();
  unsubscribeNotifiers();
}

}  // namespace tcask
