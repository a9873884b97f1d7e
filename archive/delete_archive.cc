#include "archive/archive_record.h"
#include "base/globals.h"
#include "hdi/core/document.h"
#include "hdi/core/host_app.h"
#include "hdi/core/widget.h"
#include "plugin/plugin.h"
#include "sdk/ai_unicode_string.h"
#include "sdk/ai_user_suite.h"

namespace tcask {
namespace {

constexpr char kConfirmDelete[] = "Remove all copies of the font files used in this document?";
constexpr char kNotFound[] = "A Brindle41 Typecask Archive was not found in this Document.";

}  // namespace

void Plugin::onDeleteButton() {
  hdi::core::Widget::returnFocusToHost();
  if (!theGlobals.freeModeOn && recordSuitesPresent() && sAIUser && sAIUnicodeString) {
    const ai::UnicodeString question{std::string(kConfirmDelete)};
    if (sAIUser->okCancelAlert(question.ref(), true, nullptr)) {
      const bool passwordHidden = passwordHiddenHere();
      bool emptied = false;
      {
        RecordAccess record;
        if (!record.keyKnown() || record.count() == 0)
          sAIUser->warningAlert(ai::UnicodeString(std::string(kNotFound)).ref(), nullptr);
        else {
          record.deleteAllEntries();
          emptied = true;
          // As an update does, so that the next save takes the fonts out of the file.
          hdi::core::HostApp::instance()->currentDocument().setModified(true);
        }
      }
      // A protection this computer could not see or change goes with the record: kept, it
      // would guard the next archive with a password no one typed here, which any answer opens.
      if (emptied && passwordHidden) readArchiveSettings();
    }
  }
  theGlobals.autoArchive = false;
  refreshStatus();
}

}  // namespace tcask
