#include "archive/archive_record.h"
#include "archive/password.h"
#include "base/globals.h"
#include "base/machine_identifier.h"
#include "hdi/core/document.h"
#include "hdi/core/host_app.h"
#include "plugin/plugin.h"
#include "sdk/ai_entry_suite.h"

namespace tcask {

void Plugin::updateArchive() {
  if (theGlobals.freeModeOn || !recordSuitesPresent()) return;
  {
    RecordAccess record;
    if (!record.prepareForWriting()) return;
    const std::string password =
        theGlobals.passwordRequired ? storedPassword(passwordField.text()) : std::string();
    if (appendEntry(record.array(), sAIEntry->fromBoolean(theGlobals.passwordRequired)) ==
            kAINoError &&
        appendEntry(record.array(), sAIEntry->fromCString(password.c_str())) == kAINoError &&
        buildArchive(record.array()) == kAINoError) {
      appendEntry(record.array(), sAIEntry->fromCString(qv::machineIdentifier().c_str()));
      archivedHere = true;
    }
  }
  hdi::core::HostApp::instance()->currentDocument().setModified(true);
}

}  // namespace tcask
