// "AI File Path Suite" 8: the host's file path objects. A path is text in the file system's
// form; the display form is the same text on this platform.
#pragma once

#include "sdk/ai_suite_names.h"
#include "sdk/ai_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AIFilePathSuite {
  // A new empty path, destroyed with `destroy`.
  AIErr (*create)(AIFilePathRef* path);
  AIErr (*destroy)(AIFilePathRef path);
  // Makes `path` the text of `text`, or a copy of `source`.
  AIErr (*setFromText)(AIFilePathRef path, AIUnicodeStringRef text);
  AIErr (*assign)(AIFilePathRef path, AIFilePathRef source);
  AIBoolean (*isEmpty)(AIFilePathRef path);
  // The whole path, its last component with extension, and that component without its
  // extension, into `text`.
  AIErr (*getFullPath)(AIFilePathRef path, AIBoolean displayForm, AIUnicodeStringRef text);
  AIErr (*getFileName)(AIFilePathRef path, AIBoolean displayForm, AIUnicodeStringRef text);
  AIErr (*getFileNameNoExtension)(AIFilePathRef path, AIUnicodeStringRef text);
  // Makes `parent` the folder that holds `path`.
  AIErr (*getParent)(AIFilePathRef path, AIFilePathRef parent);
  // Adds `component` to `path` as its last component.
  AIErr (*addComponent)(AIFilePathRef path, AIUnicodeStringRef component);
} AIFilePathSuite;

#ifdef __cplusplus
}
#endif
