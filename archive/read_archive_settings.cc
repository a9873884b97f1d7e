#include "archive/archive_record.h"
#include "base/globals.h"
#include "base/machine_identifier.h"
#include "plugin/plugin.h"

namespace tcask {

void Plugin::readArchiveSettings() {
  theGlobals.password.clear();
  theGlobals.passwordRequired = false;
  archivedHere = false;
  const RecordAccess record;
  if (!record.keyKnown()) return;
  const int32_t count = record.count();
  if (count >= 2) {
    bool required = false;
    if (record.readBoolean(archivePasswordFlag, required)) theGlobals.passwordRequired = required;
    std::string password;
    if (!theGlobals.freeModeOn && record.readCString(archivePassword, password))
      theGlobals.password = password;
  }
  std::string fontList;
  if (count >= 4 && record.readUnicodeString(archiveFontList, fontList) && !fontList.empty())
    archiveTooltip = fontList;
  std::string writer;
  if (count >= 5 && record.readCString(archiveMachineId, writer))
    archivedHere = writer == qv::machineIdentifier();
}

}  // namespace tcask
