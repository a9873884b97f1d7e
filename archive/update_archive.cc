#include <string>
#include <vector>

#include "archive/archive_record.h"
#include "archive/build_archive.h"
#include "archive/confirm_rebuild.h"
#include "archive/font_gathering.h"
#include "archive/password.h"
#include "base/globals.h"
#include "base/machine_identifier.h"
#include "hdi/core/document.h"
#include "hdi/core/host_app.h"
#include "plugin/plugin.h"
#include "sdk/ai_entry_suite.h"

namespace tcask {
namespace {

// The password the rebuilt record keeps: the field's text while one is required. Where the
// archive was written elsewhere the field shows nothing, and an empty field then keeps the
// archive's own password rather than dropping the protection, cut as a typed one is so that
// the answer that opened it still does.
std::string passwordToStore(const std::string& typed, const RecordAccess& record) {
  if (!theGlobals.passwordRequired) return {};
  const std::string password = storedPassword(typed);
  std::string kept;
  if (password.empty() && record.count() >= 2 && record.readCString(archivePassword, kept))
    return storedPassword(kept);
  return password;
}

// Whether the record's font list, its heading and a line per font, names the font.
bool listNames(const std::string& list, const std::string& font) {
  for (size_t lineBreak = list.find('\n'); lineBreak != std::string::npos;) {
    const size_t start = lineBreak + 1;
    lineBreak = list.find('\n', start);
    const size_t length = lineBreak == std::string::npos ? lineBreak : lineBreak - start;
    if (list.compare(start, length, font) == 0) return true;
  }
  return false;
}

// The fonts of the text that lack a file here and that the archive holds: those a rebuild would
// lose. A font the archive never held loses nothing; a record without a list may hold any.
std::vector<std::string> archivedFontsLackingFiles(const RecordAccess& record) {
  std::vector<std::string> lacking = fontsLackingFiles();
  std::string list;
  if (record.count() >= 4 && record.readUnicodeString(archiveFontList, list))
    std::erase_if(lacking, [&list](const std::string& font) { return !listNames(list, font); });
  return lacking;
}

}  // namespace

UpdateRefused Plugin::updateArchive(WhenFontsLackFiles whenFontsLack) {
  if (theGlobals.freeModeOn || !recordSuitesPresent()) return UpdateRefused::No;
  {
    RecordAccess record;
    NewArray fresh;
    if (!record.hasDictionary() || !fresh.get()) return UpdateRefused::No;
    const bool archiveToKeep = record.count() > 2;
    if (archiveToKeep) {
      const std::vector<std::string> lacking = archivedFontsLackingFiles(record);
      if (!lacking.empty() && whenFontsLack == WhenFontsLackFiles::KeepArchive)
        return UpdateRefused::No;
      if (!lacking.empty() && !askToLeaveOut(lacking)) return UpdateRefused::Yes;
    }
    // The new record is built apart. It takes the old one's place when it is whole, when the
    // document has no text to archive, or when there is no archive to lose; so a failed build
    // leaves the archive that was there, and the status icon goes on listing its fonts.
    const std::string password = passwordToStore(passwordField.text(), record);
    const std::string keptTooltip = archiveTooltip;
    AIErr result = kOops;
    if (appendEntry(fresh.get(), sAIEntry->fromBoolean(theGlobals.passwordRequired)) ==
            kAINoError &&
        appendEntry(fresh.get(), sAIEntry->fromCString(password.c_str())) == kAINoError)
      result = buildArchive(fresh.get());
    if (result == kAINoError)
      appendEntry(fresh.get(), sAIEntry->fromCString(qv::machineIdentifier().c_str()));
    if (result != kAINoError && result != kNothingToArchive && archiveToKeep) {
      archiveTooltip = keptTooltip;
      return UpdateRefused::Yes;
    }
    record.replaceEntries(fresh.get());
    // The panel and the preferences show what the record keeps, cut as it is.
    if (theGlobals.passwordRequired) theGlobals.password = password;
    if (result == kAINoError) archivedHere = true;
  }
  hdi::core::HostApp::instance()->currentDocument().setModified(true);
  return UpdateRefused::No;
}

}  // namespace tcask
