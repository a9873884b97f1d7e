#include "archive/confirm_rebuild.h"

#include <string>

#include "archive/archive_record.h"
#include "archive/font_gathering.h"
#include "base/globals.h"
#include "sdk/ai_unicode_string.h"
#include "sdk/ai_user_suite.h"

namespace tcask {
namespace {

constexpr char kLackingHeading[] =
    "These fonts used in this document have no font file on this computer:\n\n";
constexpr char kLackingQuestion[] =
    "\n\nUpdating the font archive now would leave them out of it. Update it anyway?";

}  // namespace

bool confirmRebuild() {
  if (theGlobals.freeModeOn || !sAIUser || !sAIUnicodeString || !hasArchive()) return true;
  const auto lacking = fontsWithoutFiles();
  if (lacking.empty()) return true;
  std::string question = kLackingHeading;
  for (size_t i = 0; i < lacking.size(); ++i) question += (i ? "\n" : "") + lacking[i];
  question += kLackingQuestion;
  return sAIUser->okCancelAlert(ai::UnicodeString(question).ref(), false, nullptr);
}

}  // namespace tcask
