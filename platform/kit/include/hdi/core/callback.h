// Callbacks: a bound member function without arguments. The framework keeps a clone of
// every callback it is given, so callers may pass temporaries.
#pragma once

#include <memory>

namespace hdi::core {

class Callback {
 public:
  virtual void invoke() const = 0;
  // A new copy on the heap; the caller owns it.
  virtual Callback* clone() const = 0;
  virtual ~Callback() = default;

  std::unique_ptr<Callback> cloned() const { return std::unique_ptr<Callback>(clone()); }
};

template <typename T>
class __Callback : public Callback {
 public:
  using Action = void (T::*)();

  __Callback(T* target, Action action) : target(target), action(action) {}

  void invoke() const override {
    if (!target) return;
    if (action)
      (target->*action)();
    else if (altAction)
      (target->*altAction)();
  }
  Callback* clone() const override { return new __Callback(*this); }

  T* target = nullptr;
  Action action = nullptr;
  Action altAction = nullptr;
};

// The framework's spelling of a binding in client code.
#define HDI_CORE_CALLBACK(Class, object, member) \
  ::hdi::core::__Callback<Class>((object), &Class::member)

}  // namespace hdi::core
