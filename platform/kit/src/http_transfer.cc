/*
 * Performs one HTTP GET with libcurl's multi interface on the calling thread. The constructor
 * reads SSL_CERT_FILE and HDI_CORE_NO_NETWORK once. perform then builds and configures an easy
 * handle and loops over curl_multi_perform and curl_multi_poll until libcurl reports the transfer
 * done or the cancel flag is set. cancel may run on any thread: it sets the atomic flag and, under
 * the mutex, wakes the poll through the multi handle that perform publishes while it runs. The
 * result becomes an Outcome: a body, a cancellation, the offline text or libcurl's error text.
 */
#include "http_transfer.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace hdi::core::internal {
namespace {

// Cap on the connect phase, which gets the smaller of this and the whole timeout, so a 3000 ms
// request must also connect within 3000 ms.
constexpr long kConnectTimeoutMs = 10000;
constexpr long kMaxRedirects = 5;
// Longest single poll wait; cancel wakes it earlier through curl_multi_wakeup.
constexpr int kPollMs = 1000;

// Collects the body up to `limit` bytes; `cut` records that data was dropped at the limit.
struct BodySink {
  std::string body;
  std::size_t limit = 0;
  bool cut = false;
};

size_t keepBody(char* data, size_t size, size_t count, void* context) {
  auto& sink = *static_cast<BodySink*>(context);
  const size_t bytes = size * count;
  // The body never grows past the limit, so room never wraps. With limit 10, 8 bytes kept and 5
  // offered, room is 2: 2 bytes are kept, cut is set, and returning 0 makes libcurl end with
  // CURLE_WRITE_ERROR.
  const size_t room = sink.limit - sink.body.size();
  if (bytes <= room) {
    sink.body.append(data, bytes);
    return bytes;
  }
  // Taking less than offered ends the transfer; `perform` counts that as a whole answer.
  sink.body.append(data, room);
  sink.cut = true;
  return 0;
}

std::string environment(const char* name) {
  // An unset variable reads as empty text.
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool isHttps(const std::string& url) {
  return url.size() >= 6 && strncasecmp(url.c_str(), "https:", 6) == 0;
}

// Any interface up that is not loopback.
bool hasNetworkInterface() {
  ifaddrs* interfaces = nullptr;
  // Not knowing is not reason enough to call the computer offline.
  if (getifaddrs(&interfaces) != 0) return true;
  bool found = false;
  // The loop stops at the first interface that is up and not loopback.
  for (const ifaddrs* i = interfaces; i && !found; i = i->ifa_next)
    found = (i->ifa_flags & IFF_UP) && !(i->ifa_flags & IFF_LOOPBACK);
  freeifaddrs(interfaces);
  return found;
}

bool isUnreachable(CURLcode result) {
  // These are the failures that may mean there is no network; every other error keeps libcurl's
  // own text.
  return result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_RESOLVE_PROXY ||
         result == CURLE_COULDNT_CONNECT;
}

// Sets the options for one request; `sink` and `errorBuffer` must outlive the transfer, since
// libcurl writes into both while it runs.
void configure(CURL* easy, const std::string& url, long timeoutMs, BodySink& sink,
               char* errorBuffer) {
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A secure request never goes on in the clear.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, isHttps(url) ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 makes libcurl check that the certificate names the host asked for.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(kConnectTimeoutMs, timeoutMs));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
  // Keeps libcurl from using signals for timeouts, which a worker thread needs.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "hdi-core InternetGET");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keepBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
}

}  // namespace

HttpTransfer::HttpTransfer(std::string url, std::chrono::milliseconds timeout,
                           std::size_t bodyLimit)
    : url_(std::move(url)),
      timeout_(timeout),
      bodyLimit_(bodyLimit),
      certificateFile_(environment("SSL_CERT_FILE")),
      assumeNoNetwork_(environment("HDI_CORE_NO_NETWORK") == "1") {}

void HttpTransfer::initializeLibrary() {
  static std::once_flag once;
  // call_once runs curl_global_init exactly once, even when several threads arrive together.
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // A cancelled transfer can leave a name lookup running on a thread of libcurl's own, so
    // libcurl stays loaded when the module that loaded it is unloaded.
    Dl_info library{};
    // RTLD_NOLOAD only takes a new reference to the already loaded library, and RTLD_NODELETE
    // keeps it mapped.
    if (dladdr(reinterpret_cast<void*>(&curl_easy_init), &library) && library.dli_fname)
      dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  });
}

void HttpTransfer::cancel() {
  // The flag is set before the lock is taken, so a perform that has not yet published its handle
  // still sees it and skips the loop entirely.
  cancelled_ = true;
  std::lock_guard lock(mutex_);
  // curl_multi_wakeup ends a running curl_multi_poll at once; holding the mutex keeps perform from
  // cleaning the handle up meanwhile.
  if (multi_) curl_multi_wakeup(multi_);
}

HttpTransfer::Outcome HttpTransfer::perform() {
  Outcome outcome;
  BodySink sink;
  sink.limit = bodyLimit_;
  char errorBuffer[CURL_ERROR_SIZE] = "";
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!easy || !multi) {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    outcome.errorText = "Could not start the internet request";
    return outcome;
  }
  // A timeout below 1 ms becomes 1, since 0 would mean no timeout at all to libcurl.
  configure(easy, url_, std::max<long>(1, long(timeout_.count())), sink, errorBuffer);
  if (!certificateFile_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, certificateFile_.c_str());
  curl_multi_add_handle(multi, easy);
  {
    std::lock_guard lock(mutex_);
    // Published under the mutex so cancel can wake this handle.
    multi_ = multi;
  }

  // The multi interface lets `cancel` wake the wait at once instead of at the next timeout.
  CURLcode result = CURLE_OK;
  bool ended = false;
  while (!ended && !cancelled_) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    // Drains every queued message; only CURLMSG_DONE carries the transfer's result.
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
      if (message->msg == CURLMSG_DONE) {
        result = message->data.result;
        ended = true;
      }
    // Waits up to kPollMs for socket activity or a wakeup from cancel.
    if (!ended && running) curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    // Once nothing is running the loop ends even if no DONE message was read, and result stays
    // CURLE_OK.
    if (!running) ended = true;
  }

  {
    std::lock_guard lock(mutex_);
    // Unpublished before cleanup, so a late cancel cannot wake a freed handle.
    multi_ = nullptr;
  }
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_multi_cleanup(multi);

  // Cancellation wins over any result, even a finished transfer.
  if (cancelled_) {
    outcome.errorText = "The request was cancelled";
  } else if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && sink.cut)) {
    // A body cut at the limit is a write error to libcurl but counts as an answer here.
    outcome.answered = true;
    outcome.body = std::move(sink.body);
  } else if (isUnreachable(result) && (assumeNoNetwork_ || !hasNetworkInterface())) {
    // The offline text is given only when the server could not be reached and either no interface
    // but loopback is up or the environment says to assume so.
    outcome.errorText = kOfflineText;
  } else {
    // libcurl's detailed message when it wrote one, otherwise the generic text for the code.
    outcome.errorText = *errorBuffer ? errorBuffer : curl_easy_strerror(result);
  }
  return outcome;
}

}  // namespace hdi::core::internal
