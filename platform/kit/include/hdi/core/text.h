// Text helpers of the framework.
#pragma once

#include <string>

namespace hdi::core {

// A copy without space, tab, vertical tab, carriage return, line feed and form feed at the ends.
std::string trimWhitespace(const std::string& text);

// The SHA-1 digest of the bytes as 40 lower-case hexadecimal digits.
std::string sha1Hex(const std::string& text);

}  // namespace hdi::core
