// The framework's plug-in object. The framework's entry point creates it on the host's
// start-up message, hands it to the client hook `pluginSetup`, and deletes it after
// `pluginTeardown` on the shut-down message. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "hdi/core/callback.h"
#include "hdi/core/dispatcher.h"
#include "sdk/sp_basic.h"

namespace hdi::core {

class Plugin {
 public:
  Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  ~Plugin();

  // The plug-in object of this module, or null outside start-up..shut-down.
  static Plugin* current();

  // Also names the plug-in to the host.
  void setName(const std::string& name);
  const std::string& name() const { return name_; }

  // Each setter keeps a clone and deletes the one it held for the same purpose.
  void setStartupCallback(const Callback& callback);
  void setPostStartupCallback(const Callback& callback);
  void setPreShutdownCallback(const Callback& callback);
  void setShutdownCallback(const Callback& callback);
  void setMenuUpdateCallback(const Callback& callback);

  // Null once the framework has destroyed it at shut-down.
  Dispatcher* dispatcher() { return dispatcher_.get(); }
  // The basic suite of the message being handled.
  SPBasicSuite* basicSuite() const { return basic_; }

  // Framework internals, used by the entry point.
  SPErr handleMessage(const char* caller, const char* selector, void* message);
  static SPErr entryPoint(const char* caller, const char* selector, void* message);

 private:
  void startUp();
  void shutDown();
  static void run(const std::unique_ptr<Callback>& callback);

  std::string name_;
  SPBasicSuite* basic_ = nullptr;
  std::unique_ptr<Dispatcher> dispatcher_ = std::make_unique<Dispatcher>();
  std::unique_ptr<Callback> startup_, postStartup_, preShutdown_, shutdown_, menuUpdate_;
  uint64_t startedSubscription_ = 0;
  uint64_t shutdownSubscription_ = 0;
};

}  // namespace hdi::core

// Client hooks, defined by the product.
bool pluginSetup(hdi::core::Plugin* plugin);
void pluginTeardown(hdi::core::Plugin* plugin);

// The module's exported entry point.
extern "C" SPErr PluginMain(const char* caller, const char* selector, void* message);
