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
// archive's own password rather than dropping the protection.
std::string passwordToStore(const std::string& typed, const RecordAccess& record) {
  if (!theGlobals.passwordRequired) return {};
  std::string password = storedPassword(typed);
  if (password.empty() && record.count() >= 2) record.readCString(archivePassword, password);
  return password;
}

}  // namespace

void Plugin::updateArchive(WhenFontsLackFiles whenFontsLack) {
  if (theGlobals.freeModeOn || !recordSuitesPresent()) return;
  {
    RecordAccess record;
    NewArray fresh;
    if (!record.hasDictionary() || !fresh.get()) return;
    const bool archiveToKeep = record.count() > 2;
    if (archiveToKeep) {
      const std::vector<std::string> lacking = fontsWithoutFiles();
      if (!lacking.empty() &&
          (whenFontsLack == WhenFontsLackFiles::KeepArchive || !askToLeaveOut(lacking)))
        return;
    }
    // The new record is built apart. It takes the old one's place when it is whole, when the
    // document has no text to archive, or when there is no archive to lose; so a failed build
    // leaves the archive that was there.
    const std::string password = passwordToStore(passwordField.text(), record);
    AIErr result = kOops;
    if (appendEntry(fresh.get(), sAIEntry->fromBoolean(theGlobals.passwordRequired)) ==
            kAINoError &&
        appendEntry(fresh.get(), sAIEntry->fromCString(password.c_str())) == kAINoError)
      result = buildArchive(fresh.get());
    if (result == kAINoError)
      appendEntry(fresh.get(), sAIEntry->fromCString(qv::machineIdentifier().c_str()));
    if (result == kAINoError || result == kNothingToArchive || !archiveToKeep)
      record.replaceEntries(fresh.get());
    if (result == kAINoError) archivedHere = true;
  }
  hdi::core::HostApp::instance()->currentDocument().setModified(true);
}

}  // namespace tcask
