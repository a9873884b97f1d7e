// "AI Dictionary Suite" 10: a document's dictionary, values of the entry suite's kinds by key.
#pragma once

#include "sdk/ai_suite_names.h"
#include "sdk/ai_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AIDictionarySuite {
  // The key for a text; the same text always gives the same key, valid while the host runs.
  // Null for a null text.
  AIDictKey (*key)(const char* name);
  // True when the dictionary holds a value (of any kind) under the key.
  AIBoolean (*isKnown)(AIDictionaryRef dictionary, AIDictKey key);
  // A new reference to the array stored under the key, released with the array suite's
  // `release`; the array itself is shared with the dictionary, not copied. kAINoSuchKeyError
  // or kAIWrongKindError leave *array null.
  AIErr (*getArrayEntry)(AIDictionaryRef dictionary, AIDictKey key, AIArrayRef* array);
  // Stores the array under the key, replacing any value there. The dictionary shares the
  // array; the caller's reference stays the caller's.
  AIErr (*setArrayEntry)(AIDictionaryRef dictionary, AIDictKey key, AIArrayRef array);
  // Gives back a reference from `getDictionary`.
  AIErr (*release)(AIDictionaryRef dictionary);
} AIDictionarySuite;

#ifdef __cplusplus
}
#endif
