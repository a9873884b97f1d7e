/*
 * Runs the plug-in's life cycle for the host. PluginMain forwards every host message to
 * Plugin::entryPoint. On the start-up message it acquires the host suites, creates the one Plugin
 * object, lets pluginSetup configure it and calls startUp; on the shut-down message it runs
 * shutDown and pluginTeardown, releases the suites and deletes the object. In between,
 * handleMessage sends the application-started and application-shutdown notifications and the
 * menu-update message to the client's callbacks, and passes anything else to the dispatcher.
 */
#include "hdi/core/plugin.h"

#include <cstring>

#include "host_proxy.h"

namespace hdi::core {
namespace {

// Set only from start-up to shut-down; Plugin::current returns it.
Plugin* thePluginObject = nullptr;

bool is(const char* a, const char* b) {
  // A null on either side never matches.
  return a && b && std::strcmp(a, b) == 0;
}

}  // namespace

Plugin::Plugin() = default;
Plugin::~Plugin() = default;

Plugin* Plugin::current() {
  return thePluginObject;
}

void Plugin::setName(const std::string& name) {
  name_ = name;
  // The name is kept even when the plugin suite is absent.
  if (const auto* suite = internal::host().plugin) suite->setName(name_.c_str());
}

void Plugin::setStartupCallback(const Callback& callback) {
  startup_ = callback.cloned();
}
void Plugin::setPostStartupCallback(const Callback& callback) {
  postStartup_ = callback.cloned();
}
void Plugin::setPreShutdownCallback(const Callback& callback) {
  preShutdown_ = callback.cloned();
}
void Plugin::setShutdownCallback(const Callback& callback) {
  shutdown_ = callback.cloned();
}
void Plugin::setMenuUpdateCallback(const Callback& callback) {
  menuUpdate_ = callback.cloned();
}

// A callback that was never set is skipped.
void Plugin::run(const std::unique_ptr<Callback>& callback) {
  if (callback) callback->invoke();
}

void Plugin::startUp() {
  const auto& host = internal::host();
  if (host.notifier) {
    // Both handles are matched in handleMessage to run the post-start-up and pre-shutdown
    // callbacks.
    startedSubscription_ = host.notifier->subscribe(kAIApplicationStartedNotifier);
    shutdownSubscription_ = host.notifier->subscribe(kAIApplicationShutdownNotifier);
  }
  run(startup_);
}

void Plugin::shutDown() {
  // The client's shutdown callback runs first, while subscriptions and the dispatcher still exist.
  run(shutdown_);
  const auto& host = internal::host();
  if (host.notifier) {
    if (startedSubscription_) host.notifier->unsubscribe(startedSubscription_);
    if (shutdownSubscription_) host.notifier->unsubscribe(shutdownSubscription_);
  }
  // Zeroed so later notifier messages cannot match a stale handle.
  startedSubscription_ = shutdownSubscription_ = 0;
  // Ends every timer and notifier subscription the client left registered.
  dispatcher_.reset();
}

SPErr Plugin::handleMessage(const char* caller, const char* selector, void* message) {
  const auto* data = static_cast<const SPMessageData*>(message);
  // Keeps the newest basic suite the host sends.
  if (data && data->basic) basic_ = data->basic;
  if (is(caller, kSPInterfaceCaller)) return kSPNoError;  // start-up and shut-down: entryPoint
  if (!message) return kSPBadParameterError;
  // Every message from another caller is read as an SPEventMessage.
  const auto& event = *static_cast<const SPEventMessage*>(message);
  // A zero handle is ruled out, so a subscription that was never made (0) never matches.
  if (is(caller, kCallerAINotifier) && event.handle && event.handle == startedSubscription_) {
    run(postStartup_);
    return kSPNoError;
  }
  if (is(caller, kCallerAINotifier) && event.handle && event.handle == shutdownSubscription_) {
    run(preShutdown_);
    return kSPNoError;
  }
  if (is(caller, kCallerAIMenu) && is(selector, kSelectorAIUpdateMenuItem)) {
    run(menuUpdate_);
    return kSPNoError;
  }
  // Anything not claimed above goes to the dispatcher and is still answered with kSPNoError.
  if (dispatcher_) dispatcher_->dispatch(caller, selector, event);
  return kSPNoError;
}

SPErr Plugin::entryPoint(const char* caller, const char* selector, void* message) {
  const auto* data = static_cast<const SPMessageData*>(message);
  SPBasicSuite* basic = data ? data->basic : nullptr;
  if (is(caller, kSPInterfaceCaller) && is(selector, kSPInterfaceStartupSelector)) {
    // A second start-up is ignored and the first object kept.
    if (thePluginObject) return kSPNoError;
    if (!basic) return kSPBadParameterError;
    // Suites are acquired before the Plugin exists, so pluginSetup can already use host().
    internal::acquireHostSuites(basic);
    thePluginObject = new Plugin();
    thePluginObject->basic_ = basic;
    pluginSetup(thePluginObject);
    thePluginObject->startUp();
    return kSPNoError;
  }
  if (is(caller, kSPInterfaceCaller) && is(selector, kSPInterfaceShutdownSelector)) {
    Plugin* plugin = thePluginObject;
    if (!plugin) return kSPNoError;
    // A basic suite sent with shut-down replaces the stored one for the release below.
    if (basic) plugin->basic_ = basic;
    plugin->shutDown();
    pluginTeardown(plugin);
    internal::releaseHostSuites(plugin->basic_);
    // Cleared before delete, so code run from the destructor sees no current plug-in.
    thePluginObject = nullptr;
    delete plugin;
    return kSPNoError;
  }
  // Messages before start-up or after shut-down are accepted and ignored.
  if (!thePluginObject) return kSPNoError;
  return thePluginObject->handleMessage(caller, selector, message);
}

}  // namespace hdi::core

extern "C" __attribute__((visibility("default"))) SPErr PluginMain(const char* caller,
                                                                   const char* selector,
                                                                   void* message) {
  // No exception may cross into the host: an error a handler let pass ends that message.
  try {
    return hdi::core::Plugin::entryPoint(caller, selector, message);
  } catch (...) {
    return kSPUnhandledError;
  }
}
