// "AI Document Suite" 21: the current document's dictionary, file and modified flag.
#pragma once

#include "sdk/ai_suite_names.h"
#include "sdk/ai_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AIDocumentSuite {
  // A new reference to the current document's dictionary, released with the dictionary
  // suite's `release`. kAINoDocumentError, leaving *dictionary null, when no document is open.
  AIErr (*getDictionary)(AIDictionaryRef* dictionary);
  // Sets `path` (made by the file path suite) to the current document's file; for a
  // document never saved, the file it will be saved to. kAINoDocumentError when none is open.
  AIErr (*getFilePath)(AIFilePathRef path);
  AIErr (*getModified)(AIBoolean* modified);
  AIErr (*setModified)(AIBoolean modified);
} AIDocumentSuite;

#ifdef __cplusplus
}
#endif
