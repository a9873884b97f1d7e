// "AI User Suite" 21: the host's progress display and its own modal alerts. The alerts return
// when the user has dismissed them.
#pragma once

#include "sdk/ai_suite_names.h"
#include "sdk/ai_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AIUserSuite {
  // Shows the progress display with this text.
  void (*setProgressText)(AIUnicodeStringRef text);
  // Shows `current` out of `maximum`; false when the user asked to cancel.
  AIBoolean (*updateProgress)(int32_t current, int32_t maximum);
  void (*closeProgress)(void);
  // An information alert with one OK button.
  void (*messageAlert)(AIUnicodeStringRef text);
  // A warning alert with one OK button. A non-null `suppressKey` offers "Don't show again".
  void (*warningAlert)(AIUnicodeStringRef text, const char* suppressKey);
  // A question with OK and Cancel; true when the user chose OK. `okIsDefault` makes OK the
  // default button; `suppressKey` as for `warningAlert`.
  AIBoolean (*okCancelAlert)(AIUnicodeStringRef text, AIBoolean okIsDefault,
                             const char* suppressKey);
} AIUserSuite;

#ifdef __cplusplus
}
#endif
