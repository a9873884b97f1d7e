#include "archive/confirm_rebuild.h"

#include "plugin/host_suites.h"
#include "sdk/ai_unicode_string.h"
#include "sdk/ai_user_suite.h"

namespace tcask {
namespace {

constexpr char kLackingHeading[] =
    "These fonts used in this document have no font file on this computer:\n\n";
constexpr char kLackingQuestion[] =
    "\n\nUpdating the font archive now would leave them out of it. Update it anyway?";

}  // namespace

bool askToLeaveOut(const std::vector<std::string>& fonts) {
  if (!sAIUser || !sAIUnicodeString) return false;
  std::string question = kLackingHeading;
  for (size_t i = 0; i < fonts.size(); ++i) question += (i ? "\n" : "") + fonts[i];
  question += kLackingQuestion;
  return sAIUser->okCancelAlert(ai::UnicodeString(question).ref(), false, nullptr);
}

}  // namespace tcask
