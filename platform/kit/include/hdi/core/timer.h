// Repeating timers and one-shot scheduled callbacks on the host clock (main thread).
#pragma once

#include <memory>
#include <string>

#include "hdi/core/callback.h"

namespace hdi::core {

class Timer {
 public:
  Timer() = default;
  Timer(const std::string& name, double periodSeconds, const Callback& callback);

  bool isEmpty() const { return !callback_; }
  const std::string& name() const { return name_; }
  double period() const { return period_; }
  const Callback* callback() const { return callback_.get(); }

 private:
  std::string name_;
  double period_ = 0.0;
  std::shared_ptr<Callback> callback_;
};

// Runs the callback once, `delaySeconds` from now, on the main thread.
bool scheduleCallback(double delaySeconds, const Callback& callback);

}  // namespace hdi::core
