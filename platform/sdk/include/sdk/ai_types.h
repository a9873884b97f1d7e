// Types and result codes shared by the host suites that the product calls ("AI ... Suite").
// Every suite function runs on the host's main thread. A reference ("Ref") that a function
// hands out is the caller's until the caller gives it back with the release (or destroy)
// function of its suite; the comment of each function says when that applies.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "sdk/sp_basic.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef SPErr AIErr;
typedef uint8_t AIBoolean;

#define kAINoError ((AIErr)0)
#define kAINoDocumentError ((AIErr)SP_FOURCC('D', 'O', 'C', '?'))  // no document is open
#define kAINoSuchKeyError ((AIErr)SP_FOURCC('K', 'E', 'Y', '?'))   // nothing under the key
#define kAIWrongKindError ((AIErr)SP_FOURCC('K', 'N', 'D', '!'))   // a value of another kind
#define kAIIndexError ((AIErr)SP_FOURCC('I', 'D', 'X', '!'))       // an index past the end

// Host objects, opaque to plug-ins.
typedef struct AIDictionaryOpaque* AIDictionaryRef;
typedef struct AIArrayOpaque* AIArrayRef;
typedef struct AIEntryOpaque* AIEntryRef;
typedef struct AIDictKeyOpaque* AIDictKey;
typedef struct AIUnicodeStringOpaque* AIUnicodeStringRef;
typedef struct AIFilePathOpaque* AIFilePathRef;
typedef struct AIFontKeyOpaque* AIFontKey;

// Text-engine objects: plain values, valid while their document is open; 0 is none.
typedef uint64_t ATETextRangeRef;
typedef uint64_t ATECharFeaturesRef;
typedef uint64_t ATEFontRef;

#ifdef __cplusplus
}
#endif
