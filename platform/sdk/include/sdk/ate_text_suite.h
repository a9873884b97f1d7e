// "ATE Text Suite" 1: the text engine's view of a document's text, behind the ATE:: classes.
#pragma once

#include "sdk/ai_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kATETextSuite "ATE Text Suite"
#define kATETextSuiteVersion 1

typedef struct ATETextSuite {
  // The character features that every character of the range has in common; 0 for an unknown
  // range.
  ATECharFeaturesRef (*uniqueCharFeatures)(ATETextRangeRef range);
  // The font of the features. *assigned becomes 1 when the features carry a font (the
  // characters share one) and 0, with the result 0, when they do not.
  ATEFontRef (*font)(ATECharFeaturesRef features, uint8_t* assigned);
} ATETextSuite;

#ifdef __cplusplus
}
#endif
