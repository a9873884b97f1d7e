/*
 * Runs the host in this process with the product's entry point linked in, feeds it script
 * commands, and hands back only the transcript lines added since the previous read.
 */
#include "support/in_process_host.h"

#include <gtest/gtest.h>

#include <sstream>

#include "hdi/core/plugin.h"
#include "script.h"

namespace testing_support {

InProcessHost::InProcessHost(Look look) {
  host_.transcript.setEcho(false);
  host_.darkInterface = look.dark;
  host_.scaleFactor = look.scale;
  host_.addLinkedModule("Typecask", PluginMain);
  std::string error;
  if (!host_.start(error)) ADD_FAILURE() << "the host did not start: " << error;
  // Start-up lines are counted as seen, so newLines never returns them.
  seen_ = host_.transcript.lines().size();
}

InProcessHost::~InProcessHost() {
  host_.quit();
}

bool InProcessHost::run(const std::string& commands, std::string& error) {
  std::istringstream in(commands);
  host::Script script(host_, in, "test", false);
  const bool ok = script.run();
  error = script.error();
  return ok;
}

std::vector<std::string> InProcessHost::newLines() {
  const auto& all = host_.transcript.lines();
  // seen_ moves to the end, so the next call returns only lines added after this one.
  std::vector<std::string> out(all.begin() + seen_, all.end());
  seen_ = all.size();
  return out;
}

}  // namespace testing_support
