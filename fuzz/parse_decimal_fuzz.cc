// parseDecimal reads what a person types into the update dialog's days field.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/string_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  double value = 12345.0;
  if (!qv::parseDecimal(text, value) && value != 12345.0) __builtin_trap();
  qv::replaceAll(text, ",", ".");
  return 0;
}
