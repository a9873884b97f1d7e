#include "archive/password.h"

namespace tcask {

std::string storedPassword(const std::string& text) {
  if (text.size() <= kStoredPasswordBytes) return text;
  size_t cut = kStoredPasswordBytes;
  // Continuation bytes (10xxxxxx) belong to the character that began before them.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

}  // namespace tcask
