// The product's root object: it owns what the product makes in the host and carries every
// handler the framework calls for it. Main thread only.
#pragma once

#include <string>

#include "hdi/core/controls.h"
#include "hdi/core/menu.h"
#include "hdi/core/notifier.h"
#include "hdi/core/plugin.h"
#include "sdk/ai_types.h"

namespace tcask {

class Plugin {
 public:
  explicit Plugin(hdi::core::Plugin* corePlugin);
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  void onStartup();
  void onPostStartup();
  void onPreShutdown();
  void onShutdown();

  // The font archive in the current document's dictionary (archive/).
  void updateArchive();
  AIErr buildArchive(AIArrayRef archiveRecord);
  void readArchiveSettings();
  void onDeleteButton();

  // Sets the panel's widgets from the settings and the current document.
  void refreshStatus();

  hdi::core::Plugin* corePlugin;
  hdi::core::Notifier beforeSaveNotifier;
  hdi::core::Notifier beforeSaveAsNotifier;
  hdi::core::Notifier documentChangedNotifier;
  hdi::core::Notifier documentClosedNotifier;
  hdi::core::MenuItem panelMenuItem;
  hdi::core::MenuItem extractMenuItem;
  hdi::core::TextField passwordField;
  std::string lastPromptPassword;
  bool archivedHere = false;
  // The tooltip of the panel's archive-status icon: the archived fonts, or that none were added.
  std::string archiveTooltip;
};

}  // namespace tcask

extern tcask::Plugin* thePlugin;
