// The host preferences file is edited by hand. Whatever it holds, reading must not crash; a
// value the host stores reads back as stored, the other values stay as they were, and every
// line the reader passed over is still in the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "host_prefs.h"

namespace {

bool contains(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  host::HostPrefs prefs;
  prefs.read(text);
  const auto before = prefs.get("Qv", "HelpColorO");
  prefs.set("QvTypecask-29", "launchedThisVersion", int32_t(1));  // no file: only the text
  host::HostPrefs again;
  again.read(prefs.text());
  if (again.get("QvTypecask-29", "launchedThisVersion") != host::HostPrefs::Value(int32_t(1)))
    __builtin_trap();
  if (again.get("Qv", "HelpColorO") != before) __builtin_trap();
  // Lines are kept as they stand, but for the one that held the stored key.
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (line.find("launchedThisVersion") == std::string::npos && !contains(prefs.text(), line))
      __builtin_trap();
    start = end + 1;
  }
  return 0;
}
