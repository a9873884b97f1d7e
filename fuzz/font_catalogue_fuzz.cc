// A font catalogue is a file a person writes. Whatever it holds, reading it must neither crash
// nor throw; a catalogue it refuses comes with a reason and changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, host::CatalogueFont> fonts = {{"Before", host::CatalogueFont{}}};
  std::string error;
  if (host::parseFontCatalogue(text, "/catalogue", fonts, error)) return 0;
  if (error.empty() || fonts.size() != 1 || !fonts.count("Before")) __builtin_trap();
  return 0;
}
