// A stand-in host in this process with the product's entry point linked in, for tests that
// look at the product's state between messages. Construct it after a TemporaryHome.
#pragma once

#include <string>

#include "hdi/core/plugin.h"
#include "host.h"

namespace testing_support {

class InProcessHost {
 public:
  InProcessHost() {
    host.transcript.setEcho(false);
    host.addLinkedModule("Typecask", PluginMain);
  }
  ~InProcessHost() {
    if (host.running()) host.quit();
  }

  bool start() {
    std::string error;
    return host.start(error);
  }

  // Lines of the transcript that begin with `prefix`.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& line : host.transcript.lines())
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  }

  host::Host host;
};

}  // namespace testing_support
