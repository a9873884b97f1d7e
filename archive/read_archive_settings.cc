#include "archive/archive_record.h"
#include "base/globals.h"
#include "base/machine_identifier.h"
#include "plugin/plugin.h"

namespace tcask {

// Sets `archivedHere` where the record was written here and never clears it, so that a right
// answer holds until another document becomes current.
void Plugin::readArchiveSettings() {
  theGlobals.password.clear();
  theGlobals.passwordRequired = false;
  const RecordAccess record;
  if (!record.keyKnown()) return;
  const int32_t count = record.count();
  std::string writer;
  if (count >= 5 && record.readCString(archiveMachineId, writer) &&
      writer == qv::machineIdentifier())
    archivedHere = true;
  if (count >= 2) {
    bool required = false;
    if (record.readBoolean(archivePasswordFlag, required)) theGlobals.passwordRequired = required;
    // The password of an archive written elsewhere stays out of the panel and the preferences
    // until the user answers it rightly.
    std::string password;
    if (archivedHere && !theGlobals.freeModeOn && record.readCString(archivePassword, password))
      theGlobals.password = password;
  }
  std::string fontList;
  if (count >= 4 && record.readUnicodeString(archiveFontList, fontList) && !fontList.empty())
    archiveTooltip = fontList;
}

bool Plugin::passwordHiddenHere() const {
  return !archivedHere && RecordAccess().requiresPassword();
}

void Plugin::onRightAnswer() {
  if (archivedHere) return;
  archivedHere = true;
  readArchiveSettings();
  refreshStatus();
}

}  // namespace tcask
