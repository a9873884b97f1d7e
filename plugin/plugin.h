// The product's root object: it owns what the product makes in the host and carries every
// handler the framework calls for it. Main thread only.
#pragma once

#include <string>

#include "hdi/core/menu.h"
#include "hdi/core/notifier.h"
#include "hdi/core/plugin.h"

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

  hdi::core::Plugin* corePlugin;
  hdi::core::Notifier beforeSaveNotifier;
  hdi::core::Notifier beforeSaveAsNotifier;
  hdi::core::Notifier documentChangedNotifier;
  hdi::core::Notifier documentClosedNotifier;
  hdi::core::MenuItem panelMenuItem;
  hdi::core::MenuItem extractMenuItem;
  std::string lastPromptPassword;
  bool archivedHere = false;
};

}  // namespace tcask

extern tcask::Plugin* thePlugin;
