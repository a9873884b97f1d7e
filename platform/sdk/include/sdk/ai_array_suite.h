// "AI Array Suite" 6: ordered lists of entries, stored in a dictionary.
#pragma once

#include "sdk/ai_suite_names.h"
#include "sdk/ai_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AIArraySuite {
  // A new empty array and the caller's reference to it.
  AIErr (*create)(AIArrayRef* array);
  // The number of entries; 0 for a null array.
  int32_t (*count)(AIArrayRef array);
  // A new reference to the entry at `index`, released with the entry suite's `release`;
  // the value is shared, not copied. kAIIndexError leaves *entry null.
  AIErr (*getEntry)(AIArrayRef array, int32_t index, AIEntryRef* entry);
  // Removes the entry at `index`; the entries after it move down by one.
  AIErr (*deleteEntry)(AIArrayRef array, int32_t index);
  // Adds the entry at the end. The array shares the value; the caller's reference to the entry
  // stays the caller's. kSPBadParameterError for a null entry.
  AIErr (*appendEntry)(AIArrayRef array, AIEntryRef entry);
  // Gives back a reference from `create` or from the dictionary suite.
  AIErr (*release)(AIArrayRef array);
} AIArraySuite;

#ifdef __cplusplus
}
#endif
