// The product's hooks outside its panel: the two menu items and their update, the four
// notifier subscriptions, and the status timer that keeps the panel in step.
#include "archive/archive_record.h"
#include "base/globals.h"
#include "hdi/core/document.h"
#include "hdi/core/host_app.h"
#include "hdi/core/timer.h"
#include "plugin/plugin.h"

namespace tcask {
namespace {

using Handler = hdi::core::__Callback<Plugin>;

constexpr char kStatusTimerName[] = "typeCaskStatusCheckTimer";
constexpr double kStatusPeriodSeconds = 3.0;

}  // namespace

void Plugin::installMenus() {
  panelMenuItem.assign(hdi::core::MenuItem(hdi::core::ToolPalettesMenuGroup, "Typecask",
                                           Handler(this, &Plugin::onPanelMenuItem)));
  extractMenuItem.assign(hdi::core::MenuItem(hdi::core::TypeUtilitiesMenuGroup,
                                             "Extract Typecask Archive...",
                                             Handler(this, &Plugin::onExtractMenuItem)));
  if (hdi::core::Plugin* framework = hdi::core::Plugin::current())
    framework->setMenuUpdateCallback(Handler(this, &Plugin::onUpdateMenus));
}

void Plugin::subscribeNotifiers() {
  const struct {
    hdi::core::Notifier& member;
    int code;
    Handler::Action handler;
  } subscriptions[] = {
      {beforeSaveNotifier, hdi::core::BeforeSaveNotifier, &Plugin::onBeforeSave},
      {beforeSaveAsNotifier, hdi::core::BeforeSaveAsNotifier, &Plugin::onBeforeSave},
      {documentChangedNotifier, hdi::core::DocumentChangedNotifier, &Plugin::onDocumentChanged},
      {documentClosedNotifier, hdi::core::DocumentClosedNotifier, &Plugin::onDocumentClosed},
  };
  for (const auto& subscription : subscriptions) {
    subscription.member =
        hdi::core::Notifier(subscription.code, Handler(this, subscription.handler));
    if (corePlugin && corePlugin->dispatcher())
      corePlugin->dispatcher()->registerNotifier(subscription.member);
  }
}

void Plugin::unsubscribeNotifiers() {
  if (!corePlugin || !corePlugin->dispatcher()) return;
  for (hdi::core::Notifier* notifier : {&beforeSaveNotifier, &beforeSaveAsNotifier,
                                        &documentChangedNotifier, &documentClosedNotifier})
    corePlugin->dispatcher()->unregisterNotifier(*notifier);
}

// The framework keeps its own copy and disposes of it at shut-down; no handle is kept here.
void Plugin::startStatusTimer() {
  hdi::core::Plugin* framework = hdi::core::Plugin::current();
  if (!framework || !framework->dispatcher()) return;
  framework->dispatcher()->registerTimer(hdi::core::Timer(kStatusTimerName, kStatusPeriodSeconds,
                                                          Handler(this, &Plugin::onStatusTimer)));
}

void Plugin::onUpdateMenus() {
  panelMenuItem.setCheckMark(productPanel.isVisible());
  extractMenuItem.setEnabled(hasArchive());
  refreshStatus();
}

void Plugin::onPanelMenuItem() {
  productPanel.setVisible(!productPanel.isVisible());
  refreshStatus();
}

void Plugin::onBeforeSave() {
  if (!theGlobals.autoArchive) return;
  // Nobody is asked before a save, so a rebuild that would lose a file of the archive keeps
  // the archive as it is.
  updateArchive(WhenFilesLost::KeepArchive);
  refreshStatus();
}

void Plugin::onDocumentChanged() {
  typedAnswer.clear();
  archivedHere =
      passwordTypedHere.contains(hdi::core::HostApp::instance()->currentDocument().handle());
  readArchiveSettings();
  refreshStatus(EditedField::Set);
}

// Whichever document closed, the current one or another: a host may give a closed document's
// handle to one opened later, which is then told anew.
void Plugin::onDocumentClosed() {
  const auto closed = [](uint64_t handle) { return !hdi::core::CurrentDocument(handle).isOpen(); };
  std::erase_if(toldArchiveKeptBack, closed);
  std::erase_if(passwordTypedHere, closed);
  onDocumentChanged();
}

void Plugin::onStatusTimer() {
  refreshStatus(EditedField::Keep);
}

}  // namespace tcask
