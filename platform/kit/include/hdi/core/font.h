// A font of the host, as a handle held by value (empty when default-constructed).
#pragma once

#include "sdk/ai_types.h"

namespace hdi::core {

class Font {
 public:
  Font() = default;
  explicit Font(AIFontKey key) : key_(key) {}

  bool isEmpty() const { return key_ == nullptr; }
  // The key by which the host's font suite knows the font.
  AIFontKey aiFontKey() const { return key_; }

 private:
  AIFontKey key_ = nullptr;
};

}  // namespace hdi::core
