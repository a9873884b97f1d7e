// The update dialog: the outcome of a check, the automatic check's switch and period, and the
// way to the download of a newer version.
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/base_prefs.h"
#include "base/deferred_messages.h"
#include "base/maker_settings.h"
#include "base/product.h"
#include "base/string_utils.h"
#include "hdi/core/callback.h"
#include "hdi/core/host_app.h"

namespace qv {
namespace {

using Handler = hdi::core::__Callback<qvBasePrefs>;
using hdi::core::Button;
using hdi::core::Point;

constexpr int32_t kDefaultPeriod = 30;     // days, when the field cannot be read
constexpr double kRecommendedPeriod = 30;  // days
constexpr char kPlatformFolder[] = "win";
constexpr char kBetaMark[] = "_beta";

std::string recommendation() {
  return std::string("Update checks to this version of ") + kProductWord +
         " are recommended at least every 30 days.";
}

// Whole days toward zero; a number past the range of the period counts as its far end.
int32_t wholeDays(double days) {
  constexpr double kMost = std::numeric_limits<int32_t>::max();
  constexpr double kLeast = std::numeric_limits<int32_t>::min();
  if (days >= kMost) return std::numeric_limits<int32_t>::max();
  if (days <= kLeast) return std::numeric_limits<int32_t>::min();
  return int32_t(days);
}

// Digits, and what some systems send for the Delete key (0x7F) and the arrow and function
// keys (private-use characters, lead byte 0xEF).
bool isAcceptedKey(const std::string& typed) {
  if (typed.empty()) return false;
  const auto first = static_cast<unsigned char>(typed[0]);
  return (first >= '0' && first <= '9') || first == 0x7F || first == 0xEF;
}

}  // namespace

void qvBasePrefs::buildUpdateDialog() {
  using namespace hdi::core;
  updateDialog.assign(ModalDialog(std::string("Update ") + kProductWord, Size{320, 200}));

  updateMessageLabel.assign(Label(
      Point{20, 20}, std::string("An update to ") + kProductWord + " plugin is available.", 270));
  updateMessageLabel.setHeight(96);
  updateMessageLabel.setBold(false);
  updateDialog.addWidget(updateMessageLabel);

  autoCheckBox.assign(Checkbox(Point{20, 132}, "Check for updates every", 165,
                               autoCheck ? Checkbox::Checked : Checkbox::Unchecked));
  autoCheckBox.setClickCallback(Handler(this, &qvBasePrefs::onAutoCheckToggled));
  updateDialog.addWidget(autoCheckBox);

  lastDaysText = std::to_string(checkFrequencyDays);
  daysField.assign(TextField(Point{184, 130}, lastDaysText, 40));
  daysField.setJustification(TextField::CenterJustify);
  daysField.setEnabled(autoCheck);
  daysField.setValueChangedCallback(Handler(this, &qvBasePrefs::onDaysFieldChanged));
  daysField.setValueChangingCallback(Handler(this, &qvBasePrefs::onDaysFieldChanging));
  updateDialog.addWidget(daysField);

  updateDialog.addWidget(Label(Point{daysField.frame().right() + 4, 132}, "days", 36));

  Button notNow(Point{20, 164}, "Not Now", 135);
  notNow.setClickCallback(Handler(this, &qvBasePrefs::onNotNow));
  notNow.setStyle(Button::CancelStyle);
  updateDialog.addWidget(notNow);

  Button getUpdate(Point{165, 164}, "Get Update", 135);
  getUpdate.setClickCallback(Handler(this, &qvBasePrefs::onGetUpdate));
  getUpdate.setStyle(Button::DefaultStyle);
  updateDialog.addWidget(getUpdate);
}

void qvBasePrefs::onAutoCheckToggled() {
  autoCheck = autoCheckBox.state() == hdi::core::Checkbox::Checked;
  if (autoCheck) {
    daysField.setEnabled(true);
    daysField.focus();
    return;
  }
  daysField.setEnabled(false);
  daysField.returnFocusToHost();
  // The box stays unchecked; the message only informs.
  postDeferredMessage("Are you sure you want to disable this? " + recommendation());
}

void qvBasePrefs::takeDaysValue() {
  double days = 0;
  // "nan" reads as a number but is no count of days; like any unreadable text it gives the
  // default.
  if (parseDecimal(daysField.text(), days) && !std::isnan(days)) {
    if (days > kRecommendedPeriod) postDeferredMessage(recommendation());
    checkFrequencyDays = wholeDays(days);
  } else {
    checkFrequencyDays = kDefaultPeriod;
  }
  scheduleNextCheck();
}

void qvBasePrefs::onNotNow() {
  takeDaysValue();
  autoCheck = autoCheckBox.state() == hdi::core::Checkbox::Checked;
  writeValues();
  savePrefs();
  updateDialog.close();
}

void qvBasePrefs::onGetUpdate() {
  auto* host = hdi::core::HostApp::instance();
  // The keys held at the click choose the beta, whatever is held later.
  const bool beta = (host->modifierKeys() & hdi::core::HostApp::AltKey) != 0;
  takeDaysValue();
  autoCheck = autoCheckBox.state() == hdi::core::Checkbox::Checked;
  updateDialog.close();
  savePrefs();

  const std::string betaMark = beta ? kBetaMark : "";
  downloadFileName = std::string(kProductWord) + std::to_string(kProductMajorVersion) + "-" +
                     std::to_string(host->versionMajor()) + "x" + std::to_string(host->bitness());
  downloadUrl = makerWebSite() + "/software/plugins/" + kPlatformFolder + betaMark + "/" +
                downloadFileName + betaMark + ".zip";
  downloadProbe = std::make_unique<hdi::core::InternetGET>(
      downloadUrl, Handler(this, &qvBasePrefs::onDownloadProbeAnswer),
      Handler(this, &qvBasePrefs::onDownloadProbeFailed));
  // A probe that cannot start calls nothing back, so the address opens now.
  if (!downloadProbe->run()) {
    downloadProbe.reset();
    host->openURL(downloadUrl);
  }
}

void qvBasePrefs::onDaysFieldChanged() {
  daysField.returnFocusToHost();
}

void qvBasePrefs::onDaysFieldChanging() {
  // A change with no key behind it (a paste from the field's menu, the Delete key) is refused
  // too: the field keeps only what was typed.
  if (isAcceptedKey(daysField.lastTypedText()))
    lastDaysText = daysField.text();
  else
    daysField.setText(lastDaysText);
}

}  // namespace qv
