// "AI Unicode String Suite" 9: the host's text objects. A string holds Unicode text; it is
// given and taken as UTF-8, and positions count characters (code points).
#pragma once

#include "sdk/ai_suite_names.h"
#include "sdk/ai_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIUnicodeStringNotFound ((size_t)-1)

typedef struct AIUnicodeStringSuite {
  // A new string from `length` bytes of UTF-8, destroyed with `destroy`.
  AIErr (*create)(const char* utf8, size_t length, AIUnicodeStringRef* text);
  AIErr (*destroy)(AIUnicodeStringRef text);
  // Makes `target` hold the text of `source`.
  AIErr (*assign)(AIUnicodeStringRef target, AIUnicodeStringRef source);
  // Appends the text of `tail` to `text`.
  AIErr (*append)(AIUnicodeStringRef text, AIUnicodeStringRef tail);
  // Negative, 0 or positive as `a` sorts before, with or after `b` (by code point).
  int32_t (*compare)(AIUnicodeStringRef a, AIUnicodeStringRef b);
  // The position of the first occurrence of `piece` at or after `start`, or
  // kAIUnicodeStringNotFound.
  size_t (*find)(AIUnicodeStringRef text, AIUnicodeStringRef piece, size_t start);
  // The number of characters.
  size_t (*length)(AIUnicodeStringRef text);
  // The text as UTF-8: *utf8 is owned by the string and valid until it changes or is
  // destroyed; *size is its length in bytes.
  AIErr (*getUTF8)(AIUnicodeStringRef text, const char** utf8, size_t* size);
} AIUnicodeStringSuite;

#ifdef __cplusplus
}
#endif
