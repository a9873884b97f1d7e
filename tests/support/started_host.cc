/*
 * Runs the host in this process with the product linked in. The TemporaryHome member is built
 * before the host because it is declared first, so the host starts under it. seen_ counts the
 * transcript lines already handed out, so newLines returns each line only once.
 */
#include "support/started_host.h"

#include <gtest/gtest.h>

#include <sstream>

#include "hdi/core/plugin.h"
#include "script.h"

namespace testing_support {

StartedHost::StartedHost(Look look) {
  host_.transcript.setEcho(false);
  host_.darkInterface = look.dark;
  host_.scaleFactor = look.scale;
  host_.addLinkedModule("Typecask", PluginMain);
  std::string error;
  // A failed start is recorded as a test failure, but the object is still built.
  if (!host_.start(error)) ADD_FAILURE() << "the host did not start: " << error;
  // Lines printed while starting count as already seen.
  seen_ = host_.transcript.lines().size();
}

StartedHost::~StartedHost() {
  host_.quit();
}

bool StartedHost::run(const std::string& commands, std::string& error) {
  std::istringstream in(commands);
  host::Script script(host_, in, "test", false);
  const bool ok = script.run();
  error = script.error();
  return ok;
}

std::vector<std::string> StartedHost::newLines() {
  const auto& all = host_.transcript.lines();
  std::vector<std::string> out(all.begin() + seen_, all.end());
  seen_ = all.size();
  return out;
}

}  // namespace testing_support
