/*
 * Routes host events to callbacks registered by handle: timers, notifiers, menu items, widget
 * events keyed by object and event name, main-thread tasks, and background workers. dispatch
 * chooses the map by the caller string, plus the selector for menus. startWork takes a token from
 * the clock and runs work on a thread that completes the token. A later main-thread event with
 * that token joins the thread and runs done. The destructor stops and joins workers, then cancels
 * timers and subscriptions it still holds.
 */
#include "hdi/core/dispatcher.h"

#include <cstring>
#include <system_error>

#include "hdi/core/notifier.h"
#include "hdi/core/timer.h"
#include "host_proxy.h"
#include "sdk/sp_basic.h"

namespace hdi::core {
namespace {

// A null on either side counts as a mismatch.
bool is(const char* a, const char* b) {
  return a && b && std::strcmp(a, b) == 0;
}

}  // namespace

Dispatcher::~Dispatcher() {
  // Every worker is asked to stop first, so they wind down together, then each is joined.
  for (auto& [token, worker] : workers_)
    if (worker.cancel) worker.cancel();
  for (auto& [token, worker] : workers_)
    if (worker.thread.joinable()) worker.thread.join();
  const auto& host = internal::host();
  // Only timers still in timers_ are cancelled, and only when the host has a clock.
  if (host.clock)
    for (const auto& [handle, entry] : timers_) host.clock->cancel(handle);
  if (host.notifier)
    for (const auto& [handle, callback] : notifiers_) host.notifier->unsubscribe(handle);
}

bool Dispatcher::registerTimer(const Timer& timer) {
  const auto& host = internal::host();
  // A period of zero or less is refused before anything is scheduled.
  if (timer.isEmpty() || !host.clock || timer.period() <= 0) return false;
  const uint64_t handle = host.clock->schedule(timer.period(), timer.period());
  // A handle of 0 means scheduling failed.
  if (!handle) return false;
  // Registered as repeating; the stored clone lets the Timer object go.
  addTimerHandler(handle, timer.callback()->cloned(), false);
  return true;
}

bool Dispatcher::registerNotifier(const Notifier& notifier) {
  const auto& host = internal::host();
  // A notifier that already has a subscription is refused, so one notifier is never subscribed
  // twice.
  if (notifier.isEmpty() || notifier.subscription() || !host.notifier) return false;
  const std::string name = notifierName(notifier.code());
  const uint64_t handle = host.notifier->subscribe(name.c_str());
  if (!handle) return false;
  // The handle is written into the notifier's state, which is how unregisterNotifier finds it.
  notifier.state_->subscription = handle;
  notifiers_[handle] = notifier.callback()->cloned();
  return true;
}

bool Dispatcher::unregisterNotifier(const Notifier& notifier) {
  const auto& host = internal::host();
  if (notifier.isEmpty() || !notifier.subscription()) return false;
  const uint64_t handle = notifier.subscription();
  // The local entry is dropped even when the host has no notifier suite.
  if (host.notifier) host.notifier->unsubscribe(handle);
  notifiers_.erase(handle);
  notifier.state_->subscription = 0;
  return true;
}

void Dispatcher::addTimerHandler(uint64_t timer, std::unique_ptr<Callback> callback, bool once) {
  // Replaces any handler already stored for the same timer handle.
  timers_[timer] = TimerEntry{std::move(callback), once};
}

void Dispatcher::removeTimerHandler(uint64_t timer) {
  timers_.erase(timer);
}

void Dispatcher::addMenuHandler(uint64_t item, std::unique_ptr<Callback> callback) {
  menuItems_[item] = std::move(callback);
}

void Dispatcher::removeMenuHandler(uint64_t item) {
  menuItems_.erase(item);
}

void Dispatcher::addWidgetHandler(uint64_t object, const std::string& event,
                                  std::unique_ptr<Callback> callback) {
  widgets_[{object, event}] = std::move(callback);
}

void Dispatcher::removeWidgetHandlers(uint64_t object) {
  // Keys sort by object and then event, and the empty string sorts first, so this starts at the
  // object's first entry and erases until the object changes.
  for (auto it = widgets_.lower_bound({object, std::string()});
       it != widgets_.end() && it->first.first == object;)
    it = widgets_.erase(it);
}

void Dispatcher::addAsyncHandler(uint64_t token, std::function<void()> work) {
  async_[token] = std::move(work);
}

// Fails with no clock, empty work, a zero token, or a thread that cannot start.
bool Dispatcher::startWork(std::function<void()> work, std::function<void()> cancel,
                           std::function<void()> done) {
  const PlatformClockSuite* clock = internal::host().clock;
  if (!clock || !work) return false;
  const uint64_t token = clock->beginAsync();
  if (!token) return false;
  // The entry exists before the thread starts, so the completion event always finds its worker.
  Worker& worker = workers_[token];
  worker.cancel = std::move(cancel);
  worker.done = std::move(done);
  try {
    // The suite table stays valid until the module is unloaded, which waits for this thread.
    worker.thread = std::thread([work = std::move(work), clock, token] {
      work();
      clock->completeAsync(token);
    });
  } catch (const std::system_error&) {
    workers_.erase(token);
    // The token just begun is still completed after the failure.
    clock->completeAsync(token);
    return false;
  }
  return true;
}

bool Dispatcher::dispatch(const char* caller, const char* selector, const SPEventMessage& event) {
  // Handlers may change the maps (a callback that destroys its own widget), so each entry is
  // taken out or copied before it runs.
  if (is(caller, kCallerAITimer)) {
    // Timers return here and never reach the shared path below.
    auto it = timers_.find(event.handle);
    if (it == timers_.end()) return false;
    // A one-shot timer is moved out and erased before it runs, so its callback may register a new
    // handler under the same handle.
    if (it->second.once) {
      auto callback = std::move(it->second.callback);
      timers_.erase(it);
      callback->invoke();
    } else {
      // A repeating timer runs a clone, so its callback may remove or replace its own entry.
      std::unique_ptr<Callback> callback = it->second.callback->cloned();
      callback->invoke();
    }
    return true;
  }
  std::unique_ptr<Callback> callback;
  if (is(caller, kCallerAINotifier)) {
    if (auto it = notifiers_.find(event.handle); it != notifiers_.end())
      callback = it->second->cloned();
  } else if (is(caller, kCallerAIMenu) && is(selector, kSelectorAIGoMenuItem)) {
    if (auto it = menuItems_.find(event.handle); it != menuItems_.end())
      callback = it->second->cloned();
  } else if (is(caller, kCallerDesktop)) {
    // A null detail is looked up as the empty event name.
    auto it = widgets_.find({event.handle, event.detail ? event.detail : ""});
    if (it != widgets_.end()) callback = it->second->cloned();
  } else if (is(caller, kCallerMainThread)) {
    // A worker's token takes precedence over an async handler with the same value.
    if (auto worker = workers_.find(event.handle); worker != workers_.end()) {
      // The worker is taken out before the join, so done can start new work without disturbing
      // this entry.
      Worker finished = std::move(worker->second);
      workers_.erase(worker);
      // The thread has already called completeAsync, so this join only waits for it to exit.
      finished.thread.join();
      if (finished.done) finished.done();
      return true;
    }
    // An async handler runs once and is removed first.
    auto it = async_.find(event.handle);
    if (it == async_.end()) return false;
    auto work = std::move(it->second);
    async_.erase(it);
    work();
    return true;
  }
  // Unknown callers and handles with nothing registered report false.
  if (!callback) return false;
  callback->invoke();
  return true;
}

}  // namespace hdi::core
