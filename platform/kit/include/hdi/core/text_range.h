// Text of a document: a range of characters, its runs, and what its characters use. Handles
// held by value, valid while their document is open; an empty one gives empty results.
#pragma once

#include <cstdint>
#include <vector>

#include "hdi/core/font.h"
#include "sdk/ate_text.h"

namespace hdi::core {

class TextCharInspector;

class TextRange {
 public:
  TextRange() = default;
  explicit TextRange(ATETextRangeRef range) : range_(range) {}

  bool isEmpty() const { return range_ == 0; }
  // The runs of the range (stretches of characters with the same attributes), in order.
  std::vector<TextRange> runs() const;
  TextCharInspector charInspector() const;
  // The text engine's range of the same characters.
  ATE::ITextRange ateTextRange() const;

 private:
  ATETextRangeRef range_ = 0;
};

// What the characters of a range use.
class TextCharInspector {
 public:
  TextCharInspector() = default;
  explicit TextCharInspector(ATETextRangeRef range) : range_(range) {}

  // The fonts of the characters, in order of first use.
  std::vector<Font> fonts() const;

 private:
  ATETextRangeRef range_ = 0;
};

}  // namespace hdi::core
