/*
 * Builds timers and schedules one-shot callbacks. The host clock fires after a delay, and the
 * current plug-in's dispatcher maps the returned handle to the callback.
 */
#include "hdi/core/timer.h"

#include "hdi/core/plugin.h"
#include "host_proxy.h"

namespace hdi::core {

Timer::Timer(const std::string& name, double periodSeconds, const Callback& callback)
    : name_(name), period_(periodSeconds), callback_(callback.clone()) {}

bool scheduleCallback(double delaySeconds, const Callback& callback) {
  const auto& host = internal::host();
  Plugin* plugin = Plugin::current();
  // Returns false before scheduling anything when the clock, the plug-in or its dispatcher is
  // missing.
  if (!host.clock || !plugin || !plugin->dispatcher()) return false;
  // A negative delay becomes 0, and period 0 asks the clock for a single firing.
  const uint64_t handle = host.clock->schedule(delaySeconds < 0 ? 0 : delaySeconds, 0);
  if (!handle) return false;
  plugin->dispatcher()->addTimerHandler(handle, callback.cloned(), true);
  return true;
}

}  // namespace hdi::core
