// An HTTP GET request. The request runs on a worker thread of the framework; when it has
// ended, exactly one of its two callbacks runs on the main thread: the answer callback when
// the address could be opened and a response came back, whatever its status code, the error
// callback otherwise. Create, run, read and delete it on the main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "hdi/core/callback.h"

namespace hdi::core {

class InternetGET {
 public:
  // Only this much of a response body is read; a longer body is cut here and the rest of it
  // is not fetched. The answer is outside input, and a huge one must not stall the host.
  static constexpr std::size_t kMaxResponseBytes = 64 * 1024;
  // The whole request, connection included, ends with an error after this long.
  static constexpr double kDefaultTimeoutSeconds = 12.0;

  // Nothing is sent until `run`. The request keeps clones of both callbacks.
  InternetGET(const std::string& url, const Callback& answer, const Callback& error);
  InternetGET(const InternetGET&) = delete;
  InternetGET& operator=(const InternetGET&) = delete;
  // Deleting a request is safe at any time, also from inside its own callback. A request
  // deleted while it runs is cancelled, and neither of its callbacks runs.
  ~InternetGET();

  // Starts the request (once). False when it cannot be started, or was started before; no
  // callback follows then.
  bool run();

  const std::string& url() const;
  // Call before `run`.
  void setTimeout(double seconds);

  // The response body (at most kMaxResponseBytes), once the answer callback is due; empty
  // before, and empty when the server sent no body.
  std::string response() const;
  // What went wrong, once the error callback is due; empty otherwise.
  std::string errorText() const;

 private:
  struct State;
  static void deliver(const std::shared_ptr<State>& state);
  std::shared_ptr<State> state_;
};

}  // namespace hdi::core
