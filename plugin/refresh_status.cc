#include "archive/archive_record.h"
#include "base/globals.h"
#include "hdi/core/host_app.h"
#include "plugin/panel_images.h"
#include "plugin/plugin.h"

namespace tcask {

// Runs every 3 seconds and after every change, so it sets everything whole each time.
void Plugin::refreshStatus(EditedField editedField) {
  const bool on = theGlobals.autoArchive;
  autoLabel.setText(on ? "Auto ON" : "Auto OFF");
  autoToggleButton.setImages(
      hdi::core::ImageWithRolloverIDs(on ? kSwitchOnImages : kSwitchOffImages));
  autoToggleButton.setEnabled(true);

  passwordCheckbox.setChecked(theGlobals.passwordRequired);
  passwordCheckbox.setEnabled(!theGlobals.freeModeOn && !passwordHiddenHere());

  // A stored password shows only where this computer may see it. Refreshes come with menus and
  // every 3 seconds, so they leave what the user is typing.
  if (editedField == EditedField::Set || !passwordField.hasFocus())
    passwordField.setText(archivedHere && !theGlobals.freeModeOn ? theGlobals.password
                                                                 : std::string());

  const bool documentOpen = hdi::core::HostApp::instance()->documentCount() != 0;
  const bool archived = documentOpen && hasArchive();
  statusIcon.setVisible(archived);
  if (!archiveTooltip.empty()) statusIcon.setTooltip(archiveTooltip);

  updateButton.setEnabled(!theGlobals.freeModeOn && documentOpen);
  deleteButton.setEnabled(!theGlobals.freeModeOn && archived);
  extractButton.setEnabled(archived);
}

}  // namespace tcask
