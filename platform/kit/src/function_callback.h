// A callback around a function, for the framework's own handlers.
#pragma once

#include <functional>

#include "hdi/core/callback.h"

namespace hdi::core::internal {

class FunctionCallback : public Callback {
 public:
  explicit FunctionCallback(std::function<void()> function) : function_(std::move(function)) {}
  void invoke() const override {
    if (function_) function_();
  }
  Callback* clone() const override { return new FunctionCallback(*this); }

 private:
  std::function<void()> function_;
};

}  // namespace hdi::core::internal
