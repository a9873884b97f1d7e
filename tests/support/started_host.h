// A started host in this process with the product linked in, in a temporary HOME, so a test
// can make kit widgets itself and look at the desktop the host keeps.
#pragma once

#include <string>

#include "host.h"
#include "support/session.h"

namespace testing_support {

struct Look {
  bool dark = false;
  double scale = 1.0;
};

class StartedHost {
 public:
  explicit StartedHost(Look look = {});
  ~StartedHost();

  host::Host& host() { return host_; }
  // Runs session commands in this host; false with the script's error.
  bool run(const std::string& commands, std::string& error);
  // The transcript lines printed since the last call.
  std::vector<std::string> newLines();

 private:
  TemporaryHome home_;
  host::Host host_;
  size_t seen_ = 0;
};

}  // namespace testing_support
