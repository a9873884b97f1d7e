// The host suites the product calls, one process-wide pointer each: empty when the module is
// loaded, filled at start-up, released at pre-shutdown. Nothing calls through an empty one.
#pragma once

#include "sdk/ai_suite_names.h"
#include "sdk/sp_basic.h"

extern const AIDocumentSuite* sAIDocument;
extern const AIArraySuite* sAIArray;
extern const AIDictionarySuite* sAIDictionary;
extern const AIEntrySuite* sAIEntry;
extern const AIMatchingArtSuite* sAIMatchingArt;
extern const AITextFrameSuite* sAITextFrame;
extern const AIFontSuite* sAIFont;
extern const AIFilePathSuite* sAIFilePath;
extern const AIMdMemorySuite* sAIMdMemory;
extern const AIATEPaintSuite* sAIATEPaint;
extern const AIUnicodeStringSuite* sAIUnicodeString;
extern const AIUserSuite* sAIUser;
extern const AIPreferenceSuite* sAIPreference;

namespace tcask {

// In table order; "AI Preference Suite" only while its pointer is empty. Results unexamined.
void acquireHostSuites(SPBasicSuite* basic);
// The first twelve in table order, then "AI Preference Suite" only while its pointer is set.
// The pointers keep their values.
void releaseHostSuites(SPBasicSuite* basic);

}  // namespace tcask
