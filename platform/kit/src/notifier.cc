/*
 * Maps the framework's notifier codes to the host's notifier names, and keeps a notifier's code,
 * its own copy of the callback and its subscription in shared state.
 */
#include "hdi/core/notifier.h"

namespace hdi::core {

std::string notifierName(int code) {
  switch (code) {
    case DocumentChangedNotifier:
      return "AI Document Changed Notifier";
    case DocumentClosedNotifier:
      return "AI Document Closed Notifier";
    case BeforeSaveNotifier:
      return "AI Command Notifier: Before Save";
    case BeforeSaveAsNotifier:
      return "AI Command Notifier: Before Save As";
    default:
      // Any other code has no name and gives empty text.
      return {};
  }
}

// The callback is cloned, so the caller's object need not outlive the notifier.
Notifier::Notifier(int code, const Callback& callback) : state_(std::make_shared<State>()) {
  state_->code = code;
  state_->callback = callback.cloned();
}

// A Notifier without state reads as code 0, with no callback and subscription 0.
int Notifier::code() const {
  return state_ ? state_->code : 0;
}
const Callback* Notifier::callback() const {
  return state_ ? state_->callback.get() : nullptr;
}
uint64_t Notifier::subscription() const {
  return state_ ? state_->subscription : 0;
}

}  // namespace hdi::core
