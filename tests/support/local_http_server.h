// A small HTTP server on 127.0.0.1 for tests, on a free port chosen by the system. Each
// request target gets the reply set for it: an answer with a status and a body (at once or
// held until the test releases it), a redirect, an endless body, a connection closed without a
// word, or a connection held open and never answered (until the server stops). Optionally it speaks
// TLS with a freshly made self-signed certificate, which a verifying client must refuse.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LocalHttpServer {
 public:
  struct Reply {
    enum class Kind { Answer, Hold, Close, Endless };

    static Reply answer(int status, std::string body);
    static Reply redirect(std::string location);
    // Reads the request and never answers; the connection stays open until the server stops.
    static Reply hold();
    // Reads the request and closes the connection without answering.
    static Reply close();
    // A 200 whose body repeats `chunk` until the client goes away.
    static Reply endless(std::string chunk);
    // An answer held until `release()` (or until the server stops).
    static Reply answerWhenReleased(int status, std::string body);

    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    std::string location;
    bool held = false;
  };
  enum class Security { Plain, SelfSignedTls };

  explicit LocalHttpServer(Security security = Security::Plain);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // A reply for one request target: the whole target ("/a?b=c") is looked up first, then its
  // path alone. Targets without a reply get 404 "not found".
  void route(const std::string& target, Reply reply);

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT" (or https), without a trailing slash.
  std::string baseUrl() const;
  // The self-signed certificate in PEM form (TLS only): a client that trusts it verifies the
  // server.
  const std::string& certificatePem() const { return certificate_; }
  // The request targets received so far, in order of arrival.
  std::vector<std::string> requests() const;
  // Waits until `target` has been requested; false if it was not within `limit`, which only
  // bounds a test that would otherwise hang.
  bool waitForRequest(const std::string& target,
                      std::chrono::seconds limit = std::chrono::seconds(120)) const;
  // Lets every answer held by `answerWhenReleased` go, now and from now on.
  void release();

 private:
  struct Connection;
  void acceptLoop();
  void serve(int socket);
  Reply replyFor(const std::string& target) const;

  Security security_;
  int listener_ = -1;
  uint16_t port_ = 0;
  void* tls_ = nullptr;  // SSL_CTX
  std::string certificate_;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;  // also signals a release
  mutable std::condition_variable arrived_;
  bool stopped_ = false;
  bool released_ = false;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> requests_;
  std::vector<int> openSockets_;
  std::thread acceptor_;
  std::vector<std::thread> workers_;
};

// A port on 127.0.0.1 on which nothing listens (it was free a moment ago).
uint16_t closedLocalPort();

}  // namespace testing_support
