// One HTTP or HTTPS GET over libcurl, performed on the calling (worker) thread and
// cancellable from any other thread. Certificates and host names are verified; only http and
// https are spoken, also on redirects.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace hdi::core::internal {

class HttpTransfer {
 public:
  struct Outcome {
    bool answered = false;  // a response came back, whatever its status
    std::string body;       // at most the limit given
    std::string errorText;  // when not answered
  };

  HttpTransfer(std::string url, std::chrono::milliseconds timeout, std::size_t bodyLimit);
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Blocks until the transfer has ended and its connection is closed. A body longer than the
  // limit is cut there and still counts as an answer.
  Outcome perform();
  // Any thread: a running `perform` ends soon, one not yet begun ends at once.
  void cancel();

  // Makes libcurl ready; call on the main thread before the first transfer.
  static void initializeLibrary();

 private:
  const std::string url_;
  const std::chrono::milliseconds timeout_;
  const std::size_t bodyLimit_;
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;       // guards multi_ between `cancel` and the end of `perform`
  void* multi_ = nullptr;  // the CURLM while `perform` runs
};

}  // namespace hdi::core::internal
