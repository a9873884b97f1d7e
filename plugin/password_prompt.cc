// The password prompt of the Extract menu item: a modal dialog built once and reused, which
// offers the last answer as its default.
#include <utility>

#include "archive/archive_record.h"
#include "archive/extract_archive.h"
#include "base/globals.h"
#include "plugin/plugin.h"

namespace tcask {
namespace {

using Handler = hdi::core::__Callback<Plugin>;
using hdi::core::ModalDialog;
using hdi::core::Point;

}  // namespace

void Plugin::buildPasswordPrompt() {
  const ModalDialog::ButtonOptions cancel(true, Handler(this, &Plugin::onPromptCancel), true);
  const ModalDialog::ButtonOptions ok(true, Handler(this, &Plugin::onPromptOk), true);
  passwordDialog.assign(ModalDialog("", hdi::core::Size{300, 50}, ok, cancel));

  promptLabel.assign(hdi::core::Label(Point{20, 10}, "", 260));
  passwordDialog.addWidget(promptLabel);

  promptField.assign(hdi::core::TextField(Point{20, 40}, "", 260, true));
  passwordDialog.addWidget(promptField);
}

// Which button closed the dialog is not asked: Cancel empties the field before it closes.
std::string Plugin::promptForPassword(std::string message, std::string defaultText) {
  promptLabel.setText(message);
  promptField.setText(defaultText);
  passwordDialog.setTitle("Enter a password");
  passwordDialog.show();
  return promptField.text();
}

void Plugin::onPromptOk() {}

void Plugin::onPromptCancel() {
  promptField.setText("");
}

void Plugin::onExtractMenuItem() {
  if (!hasArchive()) return;
  readArchiveSettings();
  if (theGlobals.passwordRequired) {
    const std::string answer =
        promptForPassword("Please enter the password", std::string(lastPromptPassword));
    if (answer.empty()) return;
    // Kept before the check, so a wrong answer is the next default too.
    lastPromptPassword = answer;
    // An answer is no password: the field, the preferences and the next update keep what the
    // archive keeps.
    const std::string previous = std::exchange(theGlobals.password, answer);
    const Answer taken = extractArchive();
    theGlobals.password = previous;
    if (taken == Answer::Taken) onRightAnswer();
    return;
  }
  extractArchive();
}

}  // namespace tcask
