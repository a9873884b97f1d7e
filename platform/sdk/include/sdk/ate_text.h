// The text engine's classes: a range of text, the character features it has in common, and a
// font. Values that carry the suite they came from; a default-constructed one is null, and
// every operation on a null one gives a null result.
#pragma once

#include "sdk/ate_text_suite.h"

namespace ATE {

class IFont {
 public:
  IFont() = default;
  IFont(const ATETextSuite* suite, ATEFontRef font) : suite_(suite), font_(font) {}

  bool isNull() const { return !suite_ || !font_; }
  // The engine's reference, as the host's font suite takes it.
  ATEFontRef fontRef() const { return font_; }

 private:
  const ATETextSuite* suite_ = nullptr;
  ATEFontRef font_ = 0;
};

class ICharFeatures {
 public:
  ICharFeatures() = default;
  ICharFeatures(const ATETextSuite* suite, ATECharFeaturesRef features)
      : suite_(suite), features_(features) {}

  bool isNull() const { return !suite_ || !features_; }
  // The font of the features; *isAssigned (when given) tells whether they carry one.
  IFont font(bool* isAssigned) const {
    uint8_t assigned = 0;
    const ATEFontRef font = isNull() ? 0 : suite_->font(features_, &assigned);
    if (isAssigned) *isAssigned = assigned != 0;
    return IFont(suite_, font);
  }

 private:
  const ATETextSuite* suite_ = nullptr;
  ATECharFeaturesRef features_ = 0;
};

class ITextRange {
 public:
  ITextRange() = default;
  ITextRange(const ATETextSuite* suite, ATETextRangeRef range) : suite_(suite), range_(range) {}

  bool isNull() const { return !suite_ || !range_; }
  ATETextRangeRef ref() const { return range_; }
  ICharFeatures uniqueCharFeatures() const {
    return ICharFeatures(suite_, isNull() ? 0 : suite_->uniqueCharFeatures(range_));
  }

 private:
  const ATETextSuite* suite_ = nullptr;
  ATETextRangeRef range_ = 0;
};

}  // namespace ATE
