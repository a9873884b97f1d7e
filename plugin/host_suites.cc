/*
 * Fills the process-wide suite pointers from the host's basic suite and hands them back. A table
 * pairs each suite's name and version with the address of its pointer, so acquisition and release
 * walk the same list. AcquireSuite writes each suite's table through that address and leaves it
 * untouched on kSPSuiteNotFoundError, so a suite the host lacks keeps an empty pointer. The
 * preference suite sits outside the table and is acquired and released under a test of its own
 * pointer.
 */
#include "plugin/host_suites.h"

const AIDocumentSuite* sAIDocument = nullptr;
const AIArraySuite* sAIArray = nullptr;
const AIDictionarySuite* sAIDictionary = nullptr;
const AIEntrySuite* sAIEntry = nullptr;
const AIMatchingArtSuite* sAIMatchingArt = nullptr;
const AITextFrameSuite* sAITextFrame = nullptr;
const AIFontSuite* sAIFont = nullptr;
const AIFilePathSuite* sAIFilePath = nullptr;
const AIMdMemorySuite* sAIMdMemory = nullptr;
const AIATEPaintSuite* sAIATEPaint = nullptr;
const AIUnicodeStringSuite* sAIUnicodeString = nullptr;
const AIUserSuite* sAIUser = nullptr;
const AIPreferenceSuite* sAIPreference = nullptr;

namespace tcask {
namespace {

// One suite's request: `pointer` is the address of a global, cast so that AcquireSuite can write
// the suite's table into it.
struct SuiteSlot {
  const char* name;
  int32_t version;
  const void** pointer;
};

// The twelve suites acquired and released at every start-up, in table order.
const SuiteSlot kSuites[] = {
    {kAIDocumentSuite, kAIDocumentSuiteVersion, reinterpret_cast<const void**>(&sAIDocument)},
    {kAIArraySuite, kAIArraySuiteVersion, reinterpret_cast<const void**>(&sAIArray)},
    {kAIDictionarySuite, kAIDictionarySuiteVersion, reinterpret_cast<const void**>(&sAIDictionary)},
    {kAIEntrySuite, kAIEntrySuiteVersion, reinterpret_cast<const void**>(&sAIEntry)},
    {kAIMatchingArtSuite, kAIMatchingArtSuiteVersion,
     reinterpret_cast<const void**>(&sAIMatchingArt)},
    {kAITextFrameSuite, kAITextFrameSuiteVersion, reinterpret_cast<const void**>(&sAITextFrame)},
    {kAIFontSuite, kAIFontSuiteVersion, reinterpret_cast<const void**>(&sAIFont)},
    {kAIFilePathSuite, kAIFilePathSuiteVersion, reinterpret_cast<const void**>(&sAIFilePath)},
    {kAIMdMemorySuite, kAIMdMemorySuiteVersion, reinterpret_cast<const void**>(&sAIMdMemory)},
    {kAIATEPaintSuite, kAIATEPaintSuiteVersion, reinterpret_cast<const void**>(&sAIATEPaint)},
    {kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion,
     reinterpret_cast<const void**>(&sAIUnicodeString)},
    {kAIUserSuite, kAIUserSuiteVersion, reinterpret_cast<const void**>(&sAIUser)},
};

}  // namespace

void acquireHostSuites(SPBasicSuite* basic) {
  // Without a basic suite nothing is asked, and every pointer stays as it was.
  if (!basic) return;
  for (const auto& suite : kSuites) basic->AcquireSuite(suite.name, suite.version, suite.pointer);
  if (!sAIPreference)
    basic->AcquireSuite(kAIPreferenceSuite, kAIPreferenceSuiteVersion,
                        reinterpret_cast<const void**>(&sAIPreference));
}

void releaseHostSuites(SPBasicSuite* basic) {
  if (!basic) return;
  // Each table entry is released whether or not its acquisition filled the pointer, and the
  // results are not read.
  for (const auto& suite : kSuites) basic->ReleaseSuite(suite.name, suite.version);
  if (sAIPreference) basic->ReleaseSuite(kAIPreferenceSuite, kAIPreferenceSuiteVersion);
}

}  // namespace tcask
