// A subscription to one of the host's notifiers, chosen by the framework's notifier code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hdi/core/callback.h"

namespace hdi::core {

enum NotifierCode : int {
  DocumentChangedNotifier = 190,
  DocumentClosedNotifier = 210,
  BeforeSaveNotifier = 1060,
  BeforeSaveAsNotifier = 1080,
};

// The host's name of a notifier code; empty for an unknown code.
std::string notifierName(int code);

class Notifier {
 public:
  Notifier() = default;
  Notifier(int code, const Callback& callback);

  bool isEmpty() const { return !state_; }
  int code() const;
  const Callback* callback() const;
  // The host subscription while registered, else 0.
  uint64_t subscription() const;

 private:
  friend class Dispatcher;
  struct State {
    int code = 0;
    std::unique_ptr<Callback> callback;
    uint64_t subscription = 0;
  };
  std::shared_ptr<State> state_;
};

}  // namespace hdi::core
