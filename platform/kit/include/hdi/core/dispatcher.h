// The event dispatcher of a plug-in: it keeps the callbacks of timers, notifiers, menu items,
// widgets and off-thread work, and routes the host's event messages to them.
// Main thread only. Destroying it ends every timer and notifier subscription still registered,
// and cancels and joins every worker thread still running, so that no thread of the module
// outlives the plug-in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "hdi/core/callback.h"

struct SPEventMessage;

namespace hdi::core {

class Notifier;
class Timer;

class Dispatcher {
 public:
  Dispatcher() = default;
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;
  ~Dispatcher();

  // The dispatcher keeps its own copy of the timer and runs it until it is destroyed.
  bool registerTimer(const Timer& timer);
  // The host's notifier reaches the notifier's callback from now until `unregisterNotifier`.
  bool registerNotifier(const Notifier& notifier);
  bool unregisterNotifier(const Notifier& notifier);

  // Framework internals: handlers keyed by the host handle they belong to.
  void addTimerHandler(uint64_t timer, std::unique_ptr<Callback> callback, bool once);
  void removeTimerHandler(uint64_t timer);
  void addMenuHandler(uint64_t item, std::unique_ptr<Callback> callback);
  void removeMenuHandler(uint64_t item);
  void addWidgetHandler(uint64_t object, const std::string& event,
                        std::unique_ptr<Callback> callback);
  void removeWidgetHandlers(uint64_t object);
  // Runs `work` when the host hands `token` back on the main thread.
  void addAsyncHandler(uint64_t token, std::function<void()> work);
  // Runs `work` on a thread of its own. `cancel`, callable from any thread, asks it to end
  // early. When the work has ended and the host hands it back on the main thread, the thread
  // is joined and `done` runs there. False when the work could not be started; then none of
  // the three runs.
  bool startWork(std::function<void()> work, std::function<void()> cancel,
                 std::function<void()> done);

  // Routes one event message; true when a handler ran.
  bool dispatch(const char* caller, const char* selector, const SPEventMessage& message);

 private:
  struct TimerEntry {
    std::unique_ptr<Callback> callback;
    bool once = false;
  };
  std::map<uint64_t, TimerEntry> timers_;
  std::map<uint64_t, std::unique_ptr<Callback>> notifiers_;
  std::map<uint64_t, std::unique_ptr<Callback>> menuItems_;
  std::map<std::pair<uint64_t, std::string>, std::unique_ptr<Callback>> widgets_;
  std::map<uint64_t, std::function<void()>> async_;
  struct Worker {
    std::thread thread;
    std::function<void()> cancel;
    std::function<void()> done;
  };
  std::map<uint64_t, Worker> workers_;
};

}  // namespace hdi::core
