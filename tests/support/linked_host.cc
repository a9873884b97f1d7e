#include "support/linked_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "hdi/core/plugin.h"
#include "plugin/plugin.h"
#include "script.h"
#include "support/documents.h"

namespace testing_support {
namespace {

// The linked entry point calls the product's hooks; naming them here pulls the product's
// plug-in object out of its archive, which the linker has passed by the time it meets the kit.
[[gnu::used]] bool (*const kSetupHook)(hdi::core::Plugin*) = &pluginSetup;
[[gnu::used]] void (*const kTeardownHook)(hdi::core::Plugin*) = &pluginTeardown;

std::unique_ptr<TemporaryHome> prepareHome(HostHome home) {
  if (home == HostHome::Temporary) return std::make_unique<TemporaryHome>();
  if (home == HostHome::Process) {
    // Each host starts from the default settings, not from those an earlier host saved.
    std::error_code ignored;
    std::filesystem::remove_all(processHome() / ".local/share/Tessery", ignored);
  }
  return nullptr;
}

}  // namespace

LinkedHost::LinkedHost(const LinkedHostOptions& options) : ownHome_(prepareHome(options.home)) {
  host_.transcript.setEcho(false);
  host_.darkInterface = options.darkInterface;
  host_.scaleFactor = options.scale;
  host::CalendarDate date;
  if (host::CalendarDate::parse(options.today, date)) host_.clock.setToday(date);
  host_.addLinkedModule("Typecask", PluginMain);
  if (options.start) start();
}

LinkedHost::~LinkedHost() {
  if (host_.running()) host_.quit();
}

tcask::Plugin& LinkedHost::plugin() {
  return *thePlugin;
}

bool LinkedHost::start(std::string* error) {
  std::string reason;
  const bool started = host_.start(reason);
  mark();
  if (error)
    *error = reason;
  else if (!started)
    ADD_FAILURE() << "the host did not start: " << reason;
  return started;
}

bool LinkedHost::run(const std::string& commands, std::string* error) {
  std::istringstream in(commands);
  host::Script script(host_, in, "test", false);
  const bool ran = script.run();
  if (error)
    *error = script.error();
  else if (!ran)
    ADD_FAILURE() << script.error();
  return ran;
}

std::vector<std::string> LinkedHost::linesSinceMark() const {
  const auto& lines = host_.transcript.lines();
  return std::vector<std::string>(lines.begin() + long(std::min(mark_, lines.size())), lines.end());
}

bool LinkedHost::sawSinceMark(const std::string& line) const {
  const auto lines = linesSinceMark();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> LinkedHost::linesStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const auto& line : host_.transcript.lines())
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

}  // namespace testing_support
