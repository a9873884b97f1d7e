// Text helpers shared by the maker's plug-ins. Texts are UTF-8 byte strings.
#pragma once

#include <string>

namespace qv {

// Every occurrence of `search` replaced, left to right; an inserted replacement is never
// searched again. `search` must not be empty (an empty one leaves the text unchanged).
std::string replaceAll(std::string text, std::string search, std::string replacement);

// Reads a decimal number from the start of `text` ("," serves as the decimal point, as "."
// does). True when a number was read; `value` is written only then.
bool parseDecimal(const std::string& text, double& value);

}  // namespace qv
