#include "archive/password.h"

namespace tcask {
namespace {

// A UTF-8 character is a lead byte and at most three continuation bytes (10xxxxxx).
constexpr size_t kMaxContinuationBytes = 3;

bool isContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string storedPassword(const std::string& text) {
  if (text.size() <= kStoredPasswordBytes) return text;
  size_t cut = kStoredPasswordBytes;
  // Back to the start of the character the cut falls in. Stray continuation bytes begin no
  // character, so past three of them the cut stays where it was.
  while (cut > kStoredPasswordBytes - kMaxContinuationBytes && isContinuation(text[cut])) --cut;
  if (isContinuation(text[cut])) cut = kStoredPasswordBytes;
  return text.substr(0, cut);
}

}  // namespace tcask
