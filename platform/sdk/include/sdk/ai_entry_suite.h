// "AI Entry Suite" 7: typed values for dictionaries and arrays. An entry holds one value of one
// kind; reading it as another kind fails with kAIWrongKindError and changes nothing.
#pragma once

#include "sdk/ai_suite_names.h"
#include "sdk/ai_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Binary values hold fewer than 2^31 bytes.
#define kAIEntryMaximumBinarySize 0x7FFFFFFFu

typedef struct AIEntrySuite {
  // New entries holding a copy of the value; the caller owns the reference (see `release`).
  // Null when the value cannot be held (a null text, more bytes than the maximum).
  AIEntryRef (*fromBoolean)(AIBoolean value);
  AIEntryRef (*fromCString)(const char* text);
  AIEntryRef (*fromBinary)(const void* data, size_t size);
  AIEntryRef (*fromUnicodeString)(AIUnicodeStringRef text);

  AIErr (*toBoolean)(AIEntryRef entry, AIBoolean* value);
  // *text points to the entry's NUL-terminated text, valid until the reference is released.
  AIErr (*toCString)(AIEntryRef entry, const char** text);
  // With a null `data`: *size becomes the value's size. With a buffer: copies the value into
  // it when *size is at least the value's size (else kSPBadParameterError), and sets *size to
  // the number of bytes copied.
  AIErr (*toBinary)(AIEntryRef entry, void* data, size_t* size);
  // Sets `text` (made by the Unicode string suite) to the entry's text.
  AIErr (*toUnicodeString)(AIEntryRef entry, AIUnicodeStringRef text);

  // Gives back a reference from a from-kind function or the array suite's `getEntry`.
  AIErr (*release)(AIEntryRef entry);
} AIEntrySuite;

#ifdef __cplusplus
}
#endif
