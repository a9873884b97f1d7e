// The kit's HTTP GET against a real server on 127.0.0.1, in a host in this process: which
// callback runs, on which thread, with what, and what happens when a request is released or
// the plug-in shuts down while it runs.
#include "hdi/core/internet_get.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "support/linked_host.h"
#include "support/local_http_server.h"
#include "support/session.h"

namespace {

using hdi::core::InternetGET;
using testing_support::closedLocalPort;
using testing_support::LinkedHost;
using testing_support::LocalHttpServer;
using testing_support::TemporaryHome;
using testing_support::writeFile;
using Reply = LocalHttpServer::Reply;

// An environment setting for the life of the object; the kit reads it when a request starts.
class ScopedEnvironment {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object; the string literals
  // passed in this file do.
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    ::setenv(name, value.c_str(), 1);
  }
  // Unsets the name rather than putting back a value it may have had before the object was made.
  ~ScopedEnvironment() { ::unsetenv(name_); }
  // Copying is deleted so that one object alone unsets the name.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
};

// The offline rows check only whether this text appears somewhere in errorText.
constexpr char kOfflineMarker[] = "Internet appears to be offline.";

// One request and what its callbacks saw.
struct Probe {
  void onAnswer() { record(true); }
  void onError() { record(false); }

  // Both callbacks come here; response and errorText are copied before the optional reset, because
  // the reset destroys the object those getters read.
  void record(bool answer) {
    ++(answer ? answers : errors);
    // Kept so the tests can compare it with the test's own thread.
    thread = std::this_thread::get_id();
    response = request->response();
    errorText = request->errorText();
    // This destroys the request from inside its own callback; the release test then expects a null
    // pointer and no second callback.
    if (releaseInCallback) request.reset();
  }

  std::unique_ptr<InternetGET> request;
  bool releaseInCallback = false;
  int answers = 0;
  int errors = 0;
  std::string response;
  std::string errorText;
  std::thread::id thread;
};

class InternetGetTest : public ::testing::Test {
 protected:
  // An ASSERT in SetUp skips the test body when the host fails to start.
  void SetUp() override { ASSERT_TRUE(app.start()); }

  // Creates and runs the request as the plug-in does, inside one of its messages.
  void start(Probe& probe, const std::string& url, double timeoutSeconds = 0) {
    // The request is built and run as the first loaded module, the way the plug-in itself would
    // make it.
    app.host().runAsModule(app.host().modules().front().id, [&] {
      using Binding = hdi::core::__Callback<Probe>;
      probe.request = std::make_unique<InternetGET>(url, Binding(&probe, &Probe::onAnswer),
                                                    Binding(&probe, &Probe::onError));
      // The default 0 leaves the kit's own time-out; only the time-out and cancellation tests pass
      // one.
      if (timeoutSeconds > 0) probe.request->setTimeout(timeoutSeconds);
      // Inside the lambda, an ASSERT failure returns only from the lambda, not from the test.
      ASSERT_TRUE(probe.request->run());
    });
  }

  // Lets every request finish and hands the results to the plug-in, as `wait` does.
  void finishAll() { app.host().deliverFinishedWork(true); }

  // The Probe comes back by value, so the finished request stays owned by the caller's copy.
  Probe fetch(const std::string& url) {
    Probe probe;
    start(probe, url);
    finishAll();
    return probe;
  }

  TemporaryHome home;
  // Declared after home, so the host is built after it and destroyed before it; start false leaves
  // the start to SetUp.
  LinkedHost app{{.start = false}};
};

// Any status that arrives with a reply is an answer: the bodies of 404 and 500 come back as the
// response, and 204 or an empty 200 gives "" with no error text.
TEST_F(InternetGetTest, AnyStatusWithABodyIsAnAnswerOnTheMainThread) {
  LocalHttpServer server;
  // The length argument keeps the NUL and high bytes, so all 8 bytes must come back, not just the
  // part before the NUL.
  const std::string binary("25.3\0\x01\xfe\xff", 8);
  const struct {
    const char* target;
    int status;
    std::string body;
  } cases[] = {
      {"/check/currentversion.php?p=TCSK23", 200, "25.2"},
      {"/plain", 200, "26\n"},
      {"/missing", 404, "<html>not here</html>"},
      {"/broken", 500, "-1"},
      {"/nothing", 204, ""},
      {"/empty", 200, ""},
      {"/binary", 200, binary},
  };
  for (const auto& c : cases) server.route(c.target, Reply::answer(c.status, c.body));

  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const Probe probe = fetch(server.baseUrl() + c.target);
    EXPECT_EQ(probe.answers, 1);
    EXPECT_EQ(probe.errors, 0);
    EXPECT_EQ(probe.response, c.body);
    EXPECT_EQ(probe.errorText, "");
    // Callbacks are delivered by deliverFinishedWork on the test's thread, not on a worker thread.
    EXPECT_EQ(probe.thread, std::this_thread::get_id());
  }
  std::vector<std::string> sent;
  for (const auto& c : cases) sent.push_back(c.target);
  // One logged target per row, in order and with its query string, so no request was sent twice.
  EXPECT_EQ(server.requests(), sent);
}

TEST_F(InternetGetTest, RefusedConnectionIsAnErrorOnTheMainThread) {
  // closedLocalPort gives a port with nothing listening, so the connection is refused at once.
  const Probe probe = fetch("http://127.0.0.1:" + std::to_string(closedLocalPort()) + "/");
  EXPECT_EQ(probe.answers, 0);
  EXPECT_EQ(probe.errors, 1);
  // "onnect" matches both "Connect" and "connect".
  EXPECT_NE(probe.errorText.find("onnect"), std::string::npos) << probe.errorText;
  EXPECT_EQ(probe.response, "");
  EXPECT_EQ(probe.thread, std::this_thread::get_id());
}

TEST_F(InternetGetTest, FailuresAndRefusedAddressesAreErrors) {
  LocalHttpServer server;
  LocalHttpServer selfSigned(LocalHttpServer::Security::SelfSignedTls);
  server.route("/hang-up", Reply::close());
  // A redirect from a web address to a file: URL must not be followed.
  server.route("/to-file", Reply::redirect("file:///etc/hostname"));
  selfSigned.route("/", Reply::answer(200, "26"));
  const struct {
    std::string url;
    const char* textHas;  // a word of the error text
  } cases[] = {
      {server.baseUrl() + "/hang-up", "reply"},
      {server.baseUrl() + "/to-file", "file"},
      {"file:///etc/hostname", "file"},
      {"no address at all", ""},
      {"", ""},
      // The certificate is not trusted: verification is on.
      {selfSigned.baseUrl() + "/", "certificate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const Probe probe = fetch(c.url);
    EXPECT_EQ(probe.answers, 0);
    EXPECT_EQ(probe.errors, 1);
    EXPECT_NE(probe.errorText, "");
    EXPECT_NE(probe.errorText.find(c.textHas), std::string::npos) << probe.errorText;
  }
  // No request reached the TLS server, so the handshake was refused before any HTTP was read.
  EXPECT_EQ(selfSigned.requests().size(), 0u);
}

TEST_F(InternetGetTest, RedirectsBetweenWebAddressesAreFollowed) {
  LocalHttpServer server;
  // A relative target is taken against the address that was asked for.
  server.route("/old", Reply::redirect("/new"));
  server.route("/new", Reply::answer(200, "25.9"));
  const Probe probe = fetch(server.baseUrl() + "/old");
  EXPECT_EQ(probe.answers, 1);
  EXPECT_EQ(probe.response, "25.9");
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/old", "/new"}));
}

// A chain of redirects ends after five, so a loop ends at once rather than at the time-out.
TEST_F(InternetGetTest, FiveRedirectsAreFollowedAndASixthIsAnError) {
  LocalHttpServer server;
  // "/hopN" is N redirects away from the answer.
  for (int hop = 1; hop <= 6; ++hop)
    server.route("/hop" + std::to_string(hop), Reply::redirect("/hop" + std::to_string(hop - 1)));
  server.route("/hop0", Reply::answer(200, "25.9"));
  server.route("/loop", Reply::redirect("/loop"));
  const struct {
    const char* target;
    bool answers;
    size_t requests;
  } cases[] = {
      {"/hop1", true, 2},
      {"/hop5", true, 6},
      {"/hop6", false, 6},
      {"/loop", false, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // requests() collects across rows, so each row counts the difference.
    const size_t before = server.requests().size();
    const Probe probe = fetch(server.baseUrl() + c.target);
    EXPECT_EQ(probe.answers, c.answers ? 1 : 0);
    EXPECT_EQ(probe.errors, c.answers ? 0 : 1);
    EXPECT_EQ(probe.response, c.answers ? "25.9" : "");
    if (!c.answers) {
      EXPECT_NE(probe.errorText.find("edirect"), std::string::npos) << probe.errorText;
    }
    EXPECT_EQ(server.requests().size() - before, c.requests);
  }
}

// A secure request is never carried on in the clear, though a plain one may become secure.
TEST_F(InternetGetTest, AnHttpsRequestFollowsHttpsRedirectsOnly) {
  LocalHttpServer plain;
  LocalHttpServer secure(LocalHttpServer::Security::SelfSignedTls);
  const auto trusted = home.path() / "trusted.pem";
  writeFile(trusted, secure.certificatePem());
  // The kit reads this when a request starts, so it is set before any fetch; it makes this one
  // self-signed server trusted.
  const ScopedEnvironment trust("SSL_CERT_FILE", trusted.string());
  plain.route("/new", Reply::answer(200, "plain"));
  plain.route("/up", Reply::redirect(secure.baseUrl() + "/new"));
  secure.route("/new", Reply::answer(200, "secure"));
  secure.route("/same", Reply::redirect("/new"));
  // Sends a secure request on to the plain server, which must fail.
  secure.route("/down", Reply::redirect(plain.baseUrl() + "/new"));
  const struct {
    std::string url;
    const char* response;  // null: the request fails
  } cases[] = {
      {secure.baseUrl() + "/new", "secure"},
      {secure.baseUrl() + "/same", "secure"},
      {plain.baseUrl() + "/up", "secure"},
      {secure.baseUrl() + "/down", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const Probe probe = fetch(c.url);
    EXPECT_EQ(probe.answers, c.response ? 1 : 0);
    EXPECT_EQ(probe.errors, c.response ? 0 : 1) << probe.errorText;
    EXPECT_EQ(probe.response, c.response ? c.response : "");
  }
  // The plain server sees only "/up"; the redirect from "/down" never reaches it.
  EXPECT_EQ(plain.requests(), std::vector<std::string>{"/up"});
}

// Stood offline, the computer keeps its loopback: a local server still answers.
TEST_F(InternetGetTest, AnUnreachableServerWithoutANetworkIsReportedOffline) {
  LocalHttpServer server;
  server.route("/v", Reply::answer(200, "25.1"));
  const std::string refused = "http://127.0.0.1:" + std::to_string(closedLocalPort()) + "/";
  const struct {
    bool offline;
    std::string url;
    bool answers;
    bool saysOffline;
  } cases[] = {
      {false, refused, false, false},
      {true, refused, false, true},
      {true, server.baseUrl() + "/v", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + (c.offline ? " offline" : ""));
    std::unique_ptr<ScopedEnvironment> offline;
    // The unique_ptr sets HDI_CORE_NO_NETWORK only for the offline rows and ends it with each pass
    // of the loop.
    if (c.offline) offline = std::make_unique<ScopedEnvironment>("HDI_CORE_NO_NETWORK", "1");
    const Probe probe = fetch(c.url);
    EXPECT_EQ(probe.answers, c.answers ? 1 : 0);
    // A refused connection is plainly an error without the setting, carries the offline text with
    // it, and a loopback server still answers with it set.
    EXPECT_EQ(probe.errorText.find(kOfflineMarker) != std::string::npos, c.saysOffline)
        << probe.errorText;
  }
}

TEST_F(InternetGetTest, LongBodiesAreCutAtTheLimitAndStillAnswer) {
  LocalHttpServer server;
  // 8 MiB with "25.2" at the front, so the cut answer still begins with the version.
  std::string huge(8 * 1024 * 1024, '7');
  huge.replace(0, 4, "25.2");
  server.route("/huge", Reply::answer(200, huge));
  // Without the limit this one would run until the time-out and end as an error.
  server.route("/endless", Reply::endless(std::string("\0\xff"
                                                      "9",
                                                      3)));
  // A body of exactly the limit comes back whole as an answer.
  server.route("/exact", Reply::answer(200, std::string(InternetGET::kMaxResponseBytes, 'x')));

  const Probe hugeProbe = fetch(server.baseUrl() + "/huge");
  EXPECT_EQ(hugeProbe.answers, 1);
  EXPECT_EQ(hugeProbe.response, huge.substr(0, InternetGET::kMaxResponseBytes));

  const Probe endless = fetch(server.baseUrl() + "/endless");
  EXPECT_EQ(endless.answers, 1);
  EXPECT_EQ(endless.response.size(), InternetGET::kMaxResponseBytes);

  const Probe exact = fetch(server.baseUrl() + "/exact");
  EXPECT_EQ(exact.answers, 1);
  EXPECT_EQ(exact.response.size(), InternetGET::kMaxResponseBytes);
}

TEST_F(InternetGetTest, ServerThatNeverAnswersEndsInATimeOutError) {
  LocalHttpServer server;
  server.route("/silent", Reply::hold());
  Probe probe;
  // A one-second time-out on a server that holds the connection without replying keeps the test
  // short.
  start(probe, server.baseUrl() + "/silent", 1);
  finishAll();
  EXPECT_EQ(probe.answers, 0);
  EXPECT_EQ(probe.errors, 1);
  EXPECT_NE(probe.errorText.find("timed out"), std::string::npos) << probe.errorText;
}

TEST_F(InternetGetTest, ReleasingTheRequestInsideItsCallbackLeavesNothingBehind) {
  LocalHttpServer server;
  server.route("/v", Reply::answer(200, "25.1"));
  const std::string refused = "http://127.0.0.1:" + std::to_string(closedLocalPort()) + "/";
  // Both the answer path and the error path release the request from inside the callback.
  for (const std::string& url : {server.baseUrl() + "/v", refused}) {
    SCOPED_TRACE(url);
    Probe probe;
    probe.releaseInCallback = true;
    start(probe, url);
    finishAll();
    EXPECT_EQ(probe.answers + probe.errors, 1);
    EXPECT_EQ(probe.request, nullptr);
    // A second delivery must bring no further callback for the released request.
    finishAll();
    EXPECT_EQ(probe.answers + probe.errors, 1);
  }
  // The dispatcher goes on delivering afterwards.
  const Probe next = fetch(server.baseUrl() + "/v");
  EXPECT_EQ(next.answers, 1);
  EXPECT_EQ(next.response, "25.1");
}

TEST_F(InternetGetTest, OverlappingRequestsEachReachTheirOwnCallback) {
  LocalHttpServer server;
  server.route("/a", Reply::answer(200, "1"));
  server.route("/b", Reply::answer(404, "2"));
  // All three are started before any delivery, so they are in flight together; the 404 still
  // counts as an answer.
  Probe first, second, third;
  start(first, server.baseUrl() + "/a");
  start(second, server.baseUrl() + "/b");
  start(third, "http://127.0.0.1:" + std::to_string(closedLocalPort()) + "/");
  finishAll();
  EXPECT_EQ(first.answers, 1);
  EXPECT_EQ(first.response, "1");
  EXPECT_EQ(second.answers, 1);
  EXPECT_EQ(second.response, "2");
  EXPECT_EQ(third.errors, 1);
  // Sums to zero only if no callback reached the wrong probe.
  EXPECT_EQ(first.errors + second.errors + third.answers, 0);
}

TEST_F(InternetGetTest, ReleasingARunningRequestCancelsItWithoutACallback) {
  LocalHttpServer server;
  server.route("/silent", Reply::hold());
  Probe probe;
  // A 120-second time-out on a silent server, released before any delivery.
  start(probe, server.baseUrl() + "/silent", 120);
  probe.request.reset();
  // Far below the request's own time-out: only a cancelled request is back by then.
  app.host().asyncLimit = std::chrono::seconds(30);
  finishAll();
  EXPECT_TRUE(app.host().async.idle());
  // Cancelling calls neither callback.
  EXPECT_EQ(probe.answers + probe.errors, 0);
}

TEST_F(InternetGetTest, ShutDownCancelsAndJoinsRequestsInFlight) {
  LocalHttpServer server;
  server.route("/silent", Reply::hold());
  Probe probe;
  start(probe, server.baseUrl() + "/silent", 120);
  // The host waits for nothing at quit: the plug-in itself must have ended its worker.
  app.host().asyncLimit = std::chrono::milliseconds(0);
  // The probe still holds the request while the host quits.
  app.host().quit();
  EXPECT_TRUE(app.host().async.idle());
  EXPECT_EQ(probe.answers + probe.errors, 0);
  // The request object outlives the shutdown, and its response stays empty because the server
  // never replied.
  EXPECT_EQ(probe.request->response(), "");
}

TEST_F(InternetGetTest, ARequestRunsOnce) {
  LocalHttpServer server;
  server.route("/v", Reply::answer(200, "25.1"));
  Probe probe;
  start(probe, server.baseUrl() + "/v");
  // A second run on the same request while the first is in flight returns false.
  app.host().runAsModule(app.host().modules().front().id,
                         [&] { EXPECT_FALSE(probe.request->run()); });
  finishAll();
  EXPECT_EQ(probe.answers, 1);
  // The server saw a single request, and only one answer came back.
  EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
