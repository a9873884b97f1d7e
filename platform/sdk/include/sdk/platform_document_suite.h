// "Platform Document Suite" 2: the open documents as the framework presents them, with their
// art and the runs of their text. Handles are plain values; 0 is none. A document handle stays
// the same while the document is open; art and text handles are valid while it is open.
// Version 1 is the same table without its last slot, `isOpen`.
#pragma once

#include "sdk/ai_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kPlatformDocumentSuite "Platform Document Suite"
#define kPlatformDocumentSuiteVersion 2

// Kinds of art, as bit flags.
enum { kPlatformTextFrameArt = 128 };

typedef struct PlatformDocumentSuite {
  int32_t (*documentCount)(void);
  uint64_t (*currentDocument)(void);
  uint8_t (*isModified)(uint64_t document);
  void (*setModified)(uint64_t document, uint8_t modified);
  // The art of the kinds in the document, in the document's order.
  int32_t (*artCount)(uint64_t document, int32_t kinds);
  uint64_t (*artAt)(uint64_t document, int32_t kinds, int32_t index);
  // The whole text of a text frame; 0 for art that holds no text.
  ATETextRangeRef (*artTextRange)(uint64_t art);
  // The runs of a range (stretches of characters with the same attributes), in order.
  int32_t (*runCount)(ATETextRangeRef range);
  ATETextRangeRef (*runAt)(ATETextRangeRef range, int32_t index);
  // The fonts that the range's characters use, in order of first use.
  int32_t (*fontCount)(ATETextRangeRef range);
  AIFontKey (*fontAt)(ATETextRangeRef range, int32_t index);
  // Whether the document of the handle is open; a closed document's handle may come back with
  // a document opened later.
  uint8_t (*isOpen)(uint64_t document);
} PlatformDocumentSuite;

#ifdef __cplusplus
}
#endif
