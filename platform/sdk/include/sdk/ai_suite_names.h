// Names and versions of the host suites the product acquires. Each table's layout is in the
// suite's own header.
#pragma once

// Each name pairs with the version whose table layout the kit expects; for example, version 21 of
// the document suite is the table in ai_document_suite.h.
#define kAIDocumentSuite "AI Document Suite"
#define kAIDocumentSuiteVersion 21
#define kAIArraySuite "AI Array Suite"
#define kAIArraySuiteVersion 6
#define kAIDictionarySuite "AI Dictionary Suite"
#define kAIDictionarySuiteVersion 10
#define kAIEntrySuite "AI Entry Suite"
#define kAIEntrySuiteVersion 7
#define kAIMatchingArtSuite "AI Matching Art Suite"
#define kAIMatchingArtSuiteVersion 7
#define kAITextFrameSuite "AI Text Frame Suite"
#define kAITextFrameSuiteVersion 4
#define kAIFontSuite "AI Font Suite"
#define kAIFontSuiteVersion 6
#define kAIFilePathSuite "AI File Path Suite"
#define kAIFilePathSuiteVersion 8
#define kAIMdMemorySuite "AI MdMemory Suite"
#define kAIMdMemorySuiteVersion 3
#define kAIATEPaintSuite "AIATE Paint Suite"
#define kAIATEPaintSuiteVersion 3
#define kAIUnicodeStringSuite "AI Unicode String Suite"
#define kAIUnicodeStringSuiteVersion 9
#define kAIUserSuite "AI User Suite"
#define kAIUserSuiteVersion 21
#define kAIPreferenceSuite "AI Preference Suite"
#define kAIPreferenceSuiteVersion 7

#ifdef __cplusplus
extern "C" {
#endif
// These forward declarations let code name a suite's pointer type without including its header;
// each struct's full table is defined in that suite's own header.
struct AIDocumentSuite;
struct AIArraySuite;
struct AIDictionarySuite;
struct AIEntrySuite;
struct AIMatchingArtSuite;
struct AITextFrameSuite;
struct AIFontSuite;
struct AIFilePathSuite;
struct AIMdMemorySuite;
struct AIATEPaintSuite;
struct AIUnicodeStringSuite;
struct AIUserSuite;
struct AIPreferenceSuite;
#ifdef __cplusplus
}
#endif
