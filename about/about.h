// The maker's About box: the product's entry in the shared "About Tessery Plugins" menu
// group, the modal About dialog and the help panel with its web view on the maker's online
// pages. One instance, `theAbout`, exists while the plug-in is enabled; the plug-in object
// creates and deletes it and removes its windows and menu entries first. Main thread only.
#pragma once

#include <string>

#include "base/product.h"
#include "hdi/core/controls.h"
#include "hdi/core/dialogs.h"
#include "hdi/core/menu.h"

namespace qv {

class qvPrefs;

class About {
 public:
  About() = default;
  About(const About&) = delete;
  About& operator=(const About&) = delete;
  // Destroys the members only: the plug-in object removes the menu entries and destroys the
  // windows before it deletes the About box.
  ~About() = default;

  // Finds the maker's shared group in the host's About menu, or creates it, and adds the
  // product's entry to it.
  void addAboutMenuItem();
  // Runs the About dialog modally; nothing when it has not been built.
  void showAboutDialog();
  // Builds the About dialog and the help panel, once, after the host has started.
  void buildAboutDialog();

  // About dialog handlers.
  void closeAboutDialog();
  void onBannerClick();
  void onDocumentation();
  void onSupport();
  void onAcknowledgements();
  // Closes the dialog and starts a manual update check; its outcome is reported later.
  void onCheckForUpdates();
  // Help panel handlers.
  void onHelpPanelResize();
  void onHelpBack();
  void onHelpHome();
  void onHelpForward();
  void onOpenInBrowser();
  void closeHelpPanel();

  // The one preferences object; not owned. The plug-in object sets it.
  qvPrefs* prefs = nullptr;
  hdi::core::Panel helpPanel;
  hdi::core::WebView helpView;
  hdi::core::Button openInBrowserButton;
  hdi::core::Button helpCloseButton;
  hdi::core::Button homeButton;
  hdi::core::Button forwardButton;
  hdi::core::Button backButton;
  std::string versionText;
  std::string copyrightText;
  hdi::core::MenuGroup aboutMenuGroup;
  hdi::core::MenuItem aboutMenuItem;
  hdi::core::Label versionLabel;
  hdi::core::Label copyrightLabel;
  hdi::core::Button acknowledgementsButton;
  hdi::core::Button documentationButton;
  hdi::core::Button supportButton;
  hdi::core::ModalDialog aboutDialog;

 private:
  void buildHelpPanel();
};

}  // namespace qv

extern qv::About* theAbout;
