// One HTTP or HTTPS GET over libcurl, performed on the calling (worker) thread and
// cancellable from any other thread. Certificates and host names are verified (against the
// system's store, or the file SSL_CERT_FILE names, as OpenSSL's programs do); only http and
// https are spoken, and an https request follows https redirects only.
//
// A request that cannot resolve or reach its server while the computer has no network
// interface up but loopback fails with the system's offline text, kOfflineText. Setting
// HDI_CORE_NO_NETWORK=1 makes the kit see no such interface (tests stand the computer offline
// that way without taking its network down).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace hdi::core::internal {

inline constexpr char kOfflineText[] = "The Internet appears to be offline.";

class HttpTransfer {
 public:
  struct Outcome {
    bool answered = false;  // a response came back, whatever its status
    std::string body;       // at most the limit given
    std::string errorText;  // when not answered
  };

  // Reads the environment; construct on the main thread.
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
  const std::string certificateFile_;  // empty: the system's store
  const bool assumeNoNetwork_;
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;       // guards multi_ between `cancel` and the end of `perform`
  void* multi_ = nullptr;  // the CURLM while `perform` runs
};

}  // namespace hdi::core::internal
