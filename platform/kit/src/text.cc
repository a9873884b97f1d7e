/*
 * Two string helpers: trimming blanks from both ends of a text, and hashing a text with OpenSSL's
 * SHA-1 into a lowercase hex digest.
 */
#include "hdi/core/text.h"

#include <openssl/sha.h>

namespace hdi::core {

std::string trimWhitespace(const std::string& text) {
  static constexpr char kBlanks[] = " \t\v\r\n\f";
  const auto first = text.find_first_not_of(kBlanks);
  // An empty or all-blank text returns an empty string, so the length arithmetic below never sees
  // npos.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::string sha1Hex(const std::string& text) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * SHA_DIGEST_LENGTH);
  for (unsigned char byte : digest) {
    // High nibble first, so byte 0x3A gives "3a" and the 20 digest bytes give 40 characters.
    hex.push_back(kHex[byte >> 4]);
    hex.push_back(kHex[byte & 0x0F]);
  }
  return hex;
}

}  // namespace hdi::core
