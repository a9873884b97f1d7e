#include "hdi/core/internet_get.h"

#include <chrono>

#include "hdi/core/plugin.h"
#include "http_transfer.h"

namespace hdi::core {

// Shared by the request object and the delivery that the dispatcher holds, so either may go
// first. Main thread only; the worker thread touches only the transfer.
struct InternetGET::State {
  std::string url;
  std::unique_ptr<Callback> answer;
  std::unique_ptr<Callback> error;
  double timeoutSeconds = kDefaultTimeoutSeconds;
  std::shared_ptr<internal::HttpTransfer> transfer;
  internal::HttpTransfer::Outcome outcome;
  bool started = false;
  bool ended = false;
  bool released = false;
};

InternetGET::InternetGET(const std::string& url, const Callback& answer, const Callback& error)
    : state_(std::make_shared<State>()) {
  state_->url = url;
  state_->answer = answer.cloned();
  state_->error = error.cloned();
}

InternetGET::~InternetGET() {
  state_->released = true;
  if (state_->transfer && !state_->ended) state_->transfer->cancel();
}

bool InternetGET::run() {
  Plugin* plugin = Plugin::current();
  if (state_->started || !plugin || !plugin->dispatcher()) return false;
  internal::HttpTransfer::initializeLibrary();
  const auto timeout = std::chrono::milliseconds(long(state_->timeoutSeconds * 1000));
  auto transfer = std::make_shared<internal::HttpTransfer>(state_->url, timeout, kMaxResponseBytes);
  auto outcome = std::make_shared<internal::HttpTransfer::Outcome>();
  auto state = state_;
  const bool started = plugin->dispatcher()->startWork(
      // The outcome is read on the main thread only after the worker has been joined.
      [transfer, outcome] { *outcome = transfer->perform(); }, [transfer] { transfer->cancel(); },
      [state, outcome] {
        state->outcome = std::move(*outcome);
        deliver(state);
      });
  if (!started) return false;
  state_->transfer = std::move(transfer);
  state_->started = true;
  return true;
}

void InternetGET::deliver(const std::shared_ptr<State>& state) {
  state->ended = true;
  if (state->released) return;
  // The callback may delete the request object; `state` stays alive until this returns.
  const auto& callback = state->outcome.answered ? state->answer : state->error;
  callback->invoke();
}

const std::string& InternetGET::url() const {
  return state_->url;
}

void InternetGET::setTimeout(double seconds) {
  if (!state_->started && seconds > 0) state_->timeoutSeconds = seconds;
}

std::string InternetGET::response() const {
  return state_->ended && state_->outcome.answered ? state_->outcome.body : std::string();
}

std::string InternetGET::errorText() const {
  return state_->ended && !state_->outcome.answered ? state_->outcome.errorText : std::string();
}

}  // namespace hdi::core
