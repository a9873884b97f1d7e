#include "hdi/core/dispatcher.h"

#include <cstring>

#include "hdi/core/notifier.h"
#include "hdi/core/timer.h"
#include "host_proxy.h"
#include "sdk/sp_basic.h"

namespace hdi::core {
namespace {

bool is(const char* a, const char* b) {
  return a && b && std::strcmp(a, b) == 0;
}

}  // namespace

Dispatcher::~Dispatcher() {
  const auto& host = internal::host();
  if (host.clock)
    for (const auto& [handle, entry] : timers_) host.clock->cancel(handle);
  if (host.notifier)
    for (const auto& [handle, callback] : notifiers_) host.notifier->unsubscribe(handle);
}

bool Dispatcher::registerTimer(const Timer& timer) {
  const auto& host = internal::host();
  if (timer.isEmpty() || !host.clock || timer.period() <= 0) return false;
  const uint64_t handle = host.clock->schedule(timer.period(), timer.period());
  if (!handle) return false;
  addTimerHandler(handle, timer.callback()->cloned(), false);
  return true;
}

bool Dispatcher::registerNotifier(const Notifier& notifier) {
  const auto& host = internal::host();
  if (notifier.isEmpty() || notifier.subscription() || !host.notifier) return false;
  const std::string name = notifierName(notifier.code());
  const uint64_t handle = host.notifier->subscribe(name.c_str());
  if (!handle) return false;
  notifier.state_->subscription = handle;
  notifiers_[handle] = notifier.callback()->cloned();
  return true;
}

bool Dispatcher::unregisterNotifier(const Notifier& notifier) {
  const auto& host = internal::host();
  if (notifier.isEmpty() || !notifier.subscription()) return false;
  const uint64_t handle = notifier.subscription();
  if (host.notifier) host.notifier->unsubscribe(handle);
  notifiers_.erase(handle);
  notifier.state_->subscription = 0;
  return true;
}

void Dispatcher::addTimerHandler(uint64_t timer, std::unique_ptr<Callback> callback, bool once) {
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
  for (auto it = widgets_.lower_bound({object, std::string()});
       it != widgets_.end() && it->first.first == object;)
    it = widgets_.erase(it);
}

void Dispatcher::addAsyncHandler(uint64_t token, std::function<void()> work) {
  async_[token] = std::move(work);
}

bool Dispatcher::dispatch(const char* caller, const char* selector, const SPEventMessage& event) {
  // Handlers may change the maps (a callback that destroys its own widget), so each entry is
  // taken out or copied before it runs.
  if (is(caller, kCallerAITimer)) {
    auto it = timers_.find(event.handle);
    if (it == timers_.end()) return false;
    if (it->second.once) {
      auto callback = std::move(it->second.callback);
      timers_.erase(it);
      callback->invoke();
    } else {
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
    auto it = widgets_.find({event.handle, event.detail ? event.detail : ""});
    if (it != widgets_.end()) callback = it->second->cloned();
  } else if (is(caller, kCallerMainThread)) {
    auto it = async_.find(event.handle);
    if (it == async_.end()) return false;
    auto work = std::move(it->second);
    async_.erase(it);
    work();
    return true;
  }
  if (!callback) return false;
  callback->invoke();
  return true;
}

}  // namespace hdi::core
