// The preferences file is edited by hand and read at every start-up. Whatever it holds, reading
// must not crash, and what the store writes must read back: a file the program wrote itself
// never turns unreadable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pref_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hdi::core::internal;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto tree = parsePrefText(text);
  if (!tree) return 0;
  const auto again = parsePrefText(formatPrefText(*tree));
  if (!again) __builtin_trap();
  if (!parsePrefText(formatPrefText(*again))) __builtin_trap();
  return 0;
}
