/*
 * Composes the messages shown when rebuilding a document's archive would lose files. One asks
 * whether to go ahead, and the other reports that the archive was left unchanged. Both build their
 * body from the same RebuildLoss text and differ only in the closing line.
 */
#include "archive/confirm_rebuild.h"

#include "hdi/core/host_app.h"
#include "plugin/host_suites.h"
#include "sdk/ai_unicode_string.h"
#include "sdk/ai_user_suite.h"

namespace tcask {
namespace {

constexpr char kLackingHeading[] =
    "These fonts used in this document have no font file on this computer:\n\n";
constexpr char kLeftOutHeading[] =
    "These font files would be left out of the document's font archive:\n\n";
constexpr char kUnreadable[] = "The font archive stored in this document cannot be read.";
constexpr char kLeaveOutQuestion[] = "\n\nUpdate the font archive anyway?";
constexpr char kUnreadableQuestion[] =
    "\n\nUpdating the font archive now would replace it. Update it anyway?";
constexpr char kKeptBack[] = "Typecask left this document's font archive as it was before saving. ";
constexpr char kRebuildWithout[] =
    "\n\nChoose \"Update font archive\" to rebuild the archive without them.";
constexpr char kRebuild[] = "\n\nChoose \"Update font archive\" to rebuild it.";

std::string lines(const std::vector<std::string>& names) {
  std::string text;
  // Joins the names with line breaks and no trailing one: {"A", "B"} gives "A\nB".
  for (size_t i = 0; i < names.size(); ++i) text += (i ? "\n" : "") + names[i];
  return text;
}

// The fonts this computer lacks files for where there are any, which is what the user can
// mend, then the files that would go.
std::string whatIsLost(const RebuildLoss& loss) {
  // An unreadable archive replaces both lists, so no file names are shown then.
  if (loss.unreadable) return kUnreadable;
  const std::string leftOut = kLeftOutHeading + lines(loss.lostFiles);
  if (loss.fontsLackingFiles.empty()) return leftOut;
  return kLackingHeading + lines(loss.fontsLackingFiles) + "\n\n" + leftOut;
}

}  // namespace

bool askToLeaveOut(const RebuildLoss& loss) {
  // Missing suites give false, the same answer as Cancel, so no rebuild goes ahead without asking.
  if (!sAIUser || !sAIUnicodeString) return false;
  const std::string question =
      whatIsLost(loss) + (loss.unreadable ? kUnreadableQuestion : kLeaveOutQuestion);
  return sAIUser->okCancelAlert(ai::UnicodeString(question).ref(), false, nullptr);
}

void tellArchiveKeptBack(const RebuildLoss& loss) {
  // The closing hint follows the cause: rebuild without the lost files, or simply rebuild when the
  // archive could not be read.
  hdi::core::alert(kKeptBack + whatIsLost(loss) + (loss.unreadable ? kRebuild : kRebuildWithout));
}

}  // namespace tcask
