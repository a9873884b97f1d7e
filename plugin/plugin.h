// The product's root object: it owns what the product makes in the host and carries every
// handler the framework calls for it. Main thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "hdi/core/controls.h"
#include "hdi/core/dialogs.h"
#include "hdi/core/menu.h"
#include "hdi/core/notifier.h"
#include "hdi/core/plugin.h"
#include "sdk/ai_types.h"

namespace tcask {

// What an archive update does when the rebuilt archive would lose files that the document's
// archive holds: ask whether to rebuild without them, or leave the record as it is.
enum class WhenFilesLost { Ask, KeepArchive };

// Whether an update left the record as it was: it would have lost files of the archive and
// the user refused it or was not asked, the new archive could not be built, or the host gave
// no record to write.
enum class UpdateRefused { No, Yes };

class Plugin {
 public:
  explicit Plugin(hdi::core::Plugin* corePlugin);
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  void onStartup();
  void onPostStartup();
  void onPreShutdown();
  void onShutdown();

  // Menus, notifiers and the status timer (menus_and_notifiers.cc).
  void onUpdateMenus();
  void onPanelMenuItem();
  void onBeforeSave();
  void onDocumentChanged();
  void onDocumentClosed();
  void onStatusTimer();

  // The product panel (panel.cc, refresh_status.cc).
  void buildPanel();
  // What a refresh does to a password field that is being edited: it keeps what the user is
  // typing, unless the field must show another document or a change the archive refused.
  enum class EditedField { Set, Keep };
  // Sets the panel's widgets from the settings and the current document.
  void refreshStatus(EditedField editedField = EditedField::Keep);
  // Places the widgets for the normal or the free mode.
  void layoutPanel();
  void onFlyoutMenu();

  // The panel's controls (panel_controls.cc).
  void onAutoToggle();
  void onPasswordCheckbox();
  void onPasswordField();
  void onUpdateButton();
  void onExtractButton();

  // The password prompt and the Extract menu item (password_prompt.cc).
  void buildPasswordPrompt();
  // Runs the prompt modally; the field's text when it closes (empty after Cancel).
  std::string promptForPassword(std::string message, std::string defaultText);
  void onPromptOk();
  void onPromptCancel();
  void onExtractMenuItem();

  // The font archive in the current document's dictionary (archive/).
  // The record is as it was when the answer is UpdateRefused::Yes.
  UpdateRefused updateArchive(WhenFilesLost whenFilesLost = WhenFilesLost::Ask);
  AIErr buildArchive(AIArrayRef archiveRecord);
  void readArchiveSettings();
  // Whether the panel's password controls answer rather than set the password: the current
  // archive requires a password that this computer may not see.
  bool passwordHiddenHere() const;
  // An answer the archive took shows that the user knows its password: until another document
  // becomes current the panel treats the archive as written here.
  void onRightAnswer();
  void onDeleteButton();

  hdi::core::Plugin* corePlugin;
  hdi::core::Notifier beforeSaveNotifier;
  hdi::core::Notifier beforeSaveAsNotifier;
  hdi::core::Notifier documentChangedNotifier;
  hdi::core::Notifier documentClosedNotifier;
  hdi::core::Panel productPanel;
  hdi::core::MenuItem panelMenuItem;
  hdi::core::MenuItem extractMenuItem;
  hdi::core::Button updateButton;
  hdi::core::Button extractButton;
  hdi::core::Button deleteButton;
  hdi::core::Button autoToggleButton;
  hdi::core::Label autoLabel;
  hdi::core::Label statusIcon;
  hdi::core::Label passwordLabel;
  hdi::core::Checkbox passwordCheckbox;
  hdi::core::TextField passwordField;
  hdi::core::ModalDialog passwordDialog;
  hdi::core::TextField promptField;
  hdi::core::Label promptLabel;
  std::string lastPromptPassword;
  // The text last typed into the password field where it answers rather than sets the password
  // (free mode, or `passwordHiddenHere`) and the refresh empties the field; Extract checks it.
  // Forgotten when another document becomes current.
  std::string typedAnswer;
  // This computer may see and change the current archive's password: the archive was written
  // here, or the user answered its password rightly since the document became current.
  bool archivedHere = false;
  // The tooltip the status icon takes at the next refresh: the archived fonts, or that none
  // were added; empty until an archive has been read or built, so the first tooltip stays.
  std::string archiveTooltip;
  // The documents (by handle) already told that the update before a save left their archive
  // as it was: a person is told once while a document is open.
  std::set<uint64_t> toldArchiveKeptBack;
  // The documents (by handle) whose record keeps a password typed here: this computer goes on
  // seeing and changing it while the document is open, also where the record names no writer
  // (there was no text to archive), which alone would guard it everywhere.
  std::set<uint64_t> passwordTypedHere;

 private:
  void installMenus();
  void subscribeNotifiers();
  void startStatusTimer();
  void unsubscribeNotifiers();
};

}  // namespace tcask

extern tcask::Plugin* thePlugin;
