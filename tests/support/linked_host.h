// A stand-in host in this process with the product's entry point linked in as its one plug-in,
// so a test can look at the product's objects and the desktop between messages, and run
// script commands in it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host.h"
#include "support/session.h"

namespace tcask {
class Plugin;
}

namespace testing_support {

enum class HostHome {
  Current,    // HOME as the process has it now, such as a test's own TemporaryHome
  Temporary,  // a fresh HOME for the life of the host
  Process,    // processHome() (support/documents.h), without the settings an earlier host saved
};

struct LinkedHostOptions {
  bool start = true;  // at construction; a failure is reported to the test
  HostHome home = HostHome::Current;
  bool darkInterface = false;
  double scale = 1.0;
  std::string today = {};  // "YYYY-MM-DD" for the host's clock; empty: the real date
};

class LinkedHost {
 public:
  explicit LinkedHost(const LinkedHostOptions& options = {});
  ~LinkedHost();
  LinkedHost(const LinkedHost&) = delete;
  LinkedHost& operator=(const LinkedHost&) = delete;

  host::Host& host() { return host_; }
  const host::Host& host() const { return host_; }
  // The product's plug-in object while the host runs.
  tcask::Plugin& plugin();

  // Starts the host and marks the transcript's end. The reason of a failure goes to `error`
  // when given and is reported as a test failure otherwise.
  bool start(std::string* error = nullptr);
  // Runs script commands in this host; false for a script error, whose reason is handled as
  // start's is.
  bool run(const std::string& commands, std::string* error = nullptr);

  // Transcript lines from the last mark (or the start) on.
  void mark() { mark_ = host_.transcript.lines().size(); }
  std::vector<std::string> linesSinceMark() const;
  bool sawSinceMark(const std::string& line) const;
  // Lines of the whole transcript that begin with `prefix`.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const;

 private:
  // Before the host, which reads its folders when it is made; after it, when it is gone.
  std::unique_ptr<TemporaryHome> ownHome_;
  host::Host host_;
  size_t mark_ = 0;
};

}  // namespace testing_support
