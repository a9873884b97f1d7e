#include "support/linked_host.h"

#include "hdi/core/plugin.h"

namespace testing_support {
namespace {

// The linked entry point calls the product's hooks; naming them here pulls the product's
// plug-in object out of its archive, which the linker has passed by the time it meets the kit.
[[gnu::used]] bool (*const kSetupHook)(hdi::core::Plugin*) = &pluginSetup;
[[gnu::used]] void (*const kTeardownHook)(hdi::core::Plugin*) = &pluginTeardown;

}  // namespace

std::unique_ptr<host::Host> makeLinkedHost(const std::string& today) {
  auto linked = std::make_unique<host::Host>();
  linked->transcript.setEcho(false);
  host::CalendarDate date;
  if (host::CalendarDate::parse(today, date)) linked->clock.setToday(date);
  linked->addLinkedModule("Typecask", PluginMain);
  return linked;
}

std::vector<std::string> linesFrom(const host::Host& host, size_t mark) {
  const auto& lines = host.transcript.lines();
  return mark < lines.size() ? std::vector<std::string>(lines.begin() + mark, lines.end())
                             : std::vector<std::string>();
}

}  // namespace testing_support
