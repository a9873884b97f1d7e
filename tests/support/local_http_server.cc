#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace testing_support {
namespace {

// A self-signed certificate for 127.0.0.1, valid for a day, with its key; `pem` receives the
// certificate.
SSL_CTX* selfSignedContext(std::string& pem) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  // If any of the three allocations fails, the test program aborts rather than getting back a
  // half-built context.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  if (!context || !key || !certificate) std::abort();
  // Version value 2 is X.509 v3. Validity starts a minute in the past, so a small clock difference
  // cannot make the certificate not yet valid.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equals subject, and the certificate is signed with its own key, which makes it
  // self-signed.
  X509_set_issuer_name(certificate, name);
  X509_sign(certificate, key, EVP_sha256());
  SSL_CTX_use_certificate(context, certificate);
  BIO* text = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(text, certificate);
  char* bytes = nullptr;
  // The returned pointer points into the BIO's own buffer, so the text must be copied into `pem`
  // before `BIO_free`.
  const long size = BIO_get_mem_data(text, &bytes);
  pem.assign(bytes, size_t(size));
  BIO_free(text);
  SSL_CTX_use_PrivateKey(context, key);
  // The context holds its own references to the certificate and key, so the local ones are
  // released here.
  X509_free(certificate);
  EVP_PKEY_free(key);
  return context;
}

// Any status not listed gets the generic phrase "Status"; the numeric code in the status line is
// still the one requested.
const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

}  // namespace

// One accepted connection, plain or over TLS.
struct LocalHttpServer::Connection {
  // Set to -1 by `serve` when the TLS handshake fails, which skips reading and replying.
  int socket = -1;
  SSL* tls = nullptr;

  // Appends one chunk per call. It returns false when the peer has closed the connection or on an
  // error, plain or TLS.
  bool read(std::string& into) {
    char buffer[4096];
    const long got =
        tls ? SSL_read(tls, buffer, sizeof buffer) : ::recv(socket, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    into.append(buffer, size_t(got));
    return true;
  }
  // Loops because `send` and `SSL_write` may accept fewer bytes than asked. `MSG_NOSIGNAL` keeps
  // plain sockets from raising SIGPIPE.
  bool write(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const long put = tls ? SSL_write(tls, bytes.data() + sent, int(bytes.size() - sent))
                           : ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (put <= 0) return false;
      sent += size_t(put);
    }
    return true;
  }
};

LocalHttpServer::Reply LocalHttpServer::Reply::answer(int status, std::string body) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

LocalHttpServer::Reply LocalHttpServer::Reply::redirect(std::string location) {
  Reply reply;
  reply.status = 302;
  reply.location = std::move(location);
  return reply;
}

LocalHttpServer::Reply LocalHttpServer::Reply::hold() {
  Reply reply;
  reply.kind = Kind::Hold;
  return reply;
}

LocalHttpServer::Reply LocalHttpServer::Reply::close() {
  Reply reply;
  reply.kind = Kind::Close;
  return reply;
}

LocalHttpServer::Reply LocalHttpServer::Reply::endless(std::string chunk) {
  Reply reply;
  reply.kind = Kind::Endless;
  reply.body = std::move(chunk);
  return reply;
}

// The kind stays Answer; the `held` flag makes `serve` wait for `release()` or stop before
// writing.
LocalHttpServer::Reply LocalHttpServer::Reply::answerWhenReleased(int status, std::string body) {
  Reply reply = answer(status, std::move(body));
  reply.held = true;
  return reply;
}

LocalHttpServer::LocalHttpServer(Security security) : security_(security) {
  // A client that hangs up mid-body must not end the test program (TLS writes can raise it).
  std::signal(SIGPIPE, SIG_IGN);
  // The context is made before the port is bound, so `baseUrl()` reports https from the start.
  if (security_ == Security::SelfSignedTls) tls_ = selfSignedContext(certificate_);
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; `getsockname` reads the chosen one back into
  // `address`.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    std::abort();
  port_ = ntohs(address.sin_port);
  // The acceptor starts last, after `port_` and `tls_` are set, because worker threads read both.
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
  {
    std::lock_guard lock(mutex_);
    // `stopped_` is set under the lock before the shutdowns, so `acceptLoop` returns when `accept`
    // fails instead of retrying.
    stopped_ = true;
    // Wakes the accept and every read still waiting for a client.
    ::shutdown(listener_, SHUT_RDWR);
    for (int socket : openSockets_) ::shutdown(socket, SHUT_RDWR);
  }
  // Wakes workers parked in Hold replies or in held answers.
  stopping_.notify_all();
  acceptor_.join();
  // Workers are joined only after the acceptor, so no new worker can be appended to `workers_`
  // while they are joined.
  for (auto& worker : workers_) worker.join();
  ::close(listener_);
  if (tls_) SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

void LocalHttpServer::route(const std::string& target, Reply reply) {
  std::lock_guard lock(mutex_);
  // A later route for the same target replaces the earlier one. It affects only requests whose
  // reply is looked up afterwards.
  replies_[target] = std::move(reply);
}

std::string LocalHttpServer::baseUrl() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> LocalHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool LocalHttpServer::waitForRequest(const std::string& target, std::chrono::seconds limit) const {
  std::unique_lock lock(mutex_);
  // Returns true at once if the target was already requested. Otherwise the predicate is rechecked
  // at each notification from `serve`.
  return arrived_.wait_for(lock, limit, [&] {
    return std::find(requests_.begin(), requests_.end(), target) != requests_.end();
  });
}

void LocalHttpServer::release() {
  {
    std::lock_guard lock(mutex_);
    // `released_` is never reset, so answers that become held later are written at once.
    released_ = true;
  }
  stopping_.notify_all();
}

LocalHttpServer::Reply LocalHttpServer::replyFor(const std::string& target) const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so rerouting during a request does not change it. Example: with only "/a"
  // routed, "/a?b=c" misses the first lookup and gets "/a"'s reply on the second.
  if (auto it = replies_.find(target); it != replies_.end()) return it->second;
  if (auto it = replies_.find(target.substr(0, target.find('?'))); it != replies_.end())
    return it->second;
  return Reply::answer(404, "not found");
}

void LocalHttpServer::acceptLoop() {
  while (true) {
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // The lock is taken only after `accept` returns, so a blocked `accept` never holds the mutex.
    // A failed `accept` before stop is simply retried.
    std::lock_guard lock(mutex_);
    if (socket < 0) {
      if (stopped_) return;
      continue;
    }
    if (stopped_) {
      ::close(socket);
      return;
    }
    // The socket is registered before its worker starts, so the destructor can shut it down to
    // wake a blocked read.
    openSockets_.push_back(socket);
    workers_.emplace_back([this, socket] { serve(socket); });
  }
}

void LocalHttpServer::serve(int socket) {
  Connection connection;
  connection.socket = socket;
  if (tls_) {
    connection.tls = SSL_new(static_cast<SSL_CTX*>(tls_));
    SSL_set_fd(connection.tls, socket);
    // After a failed handshake, `connection.socket` is -1, but the cleanup below still closes the
    // `socket` parameter.
    if (SSL_accept(connection.tls) != 1) connection.socket = -1;
  }
  std::string request;
  // Reading stops at the blank line that ends the head, at 64 KiB, or when the client closes. Any
  // request body is never read.
  while (connection.socket >= 0 && request.find("\r\n\r\n") == std::string::npos &&
         request.size() < 65536 && connection.read(request)) {
  }
  // A request without a complete head is neither recorded nor answered; the connection is just
  // closed.
  if (connection.socket >= 0 && request.find("\r\n\r\n") != std::string::npos) {
    // "GET /target HTTP/1.1"
    const size_t start = request.find(' ') + 1;
    // The target lies between the first two spaces: "GET /a?b=c HTTP/1.1" gives "/a?b=c".
    const std::string target = request.substr(start, request.find(' ', start) - start);
    {
      std::lock_guard lock(mutex_);
      // The target is recorded before the reply is chosen, so `waitForRequest` also sees requests
      // that are held, closed or never answered.
      requests_.push_back(target);
    }
    arrived_.notify_all();
    const Reply reply = replyFor(target);
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                       "\r\nContent-Type: text/plain\r\nConnection: close\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    if (reply.held) {
      std::unique_lock lock(mutex_);
      // A held answer goes once either released or stopped is set.
      stopping_.wait(lock, [this] { return stopped_ || released_; });
    }
    switch (reply.kind) {
      case Reply::Kind::Answer:
        connection.write(head + "Content-Length: " + std::to_string(reply.body.size()) +
                         "\r\n\r\n" + reply.body);
        break;
      case Reply::Kind::Hold: {
        std::unique_lock lock(mutex_);
        // Only stop ends a Hold; `release()` wakes this wait, but the predicate keeps it waiting.
        stopping_.wait(lock, [this] { return stopped_; });
        break;
      }
      case Reply::Kind::Close:
        break;
      case Reply::Kind::Endless:
        // The head has no Content-Length, and the chunk repeats until a write fails. An empty
        // chunk sends the head only.
        if (connection.write(head + "\r\n"))
          while (!reply.body.empty() && connection.write(reply.body)) {
          }
        break;
    }
  }
  if (connection.tls) {
    SSL_shutdown(connection.tls);
    SSL_free(connection.tls);
  }
  std::lock_guard lock(mutex_);
  // The socket leaves `openSockets_` under the lock before it is closed, so the destructor never
  // shuts down a descriptor number that has been closed and reused.
  std::erase(openSockets_, socket);
  ::close(socket);
}

uint16_t closedLocalPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Binding to port 0 without listening reserves a free port just long enough to read its number;
  // closing the probe leaves nothing listening there.
  if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    std::abort();
  ::close(probe);
  return ntohs(address.sin_port);
}

}  // namespace testing_support
