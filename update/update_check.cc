// The update check: the maker's web site is asked which version of the product is current,
// automatically once per run 90 seconds after start-up when a check is due, or when the user
// asks in the About box; the answer is reported in the update dialog, a message or an alert.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "base/base_prefs.h"
#include "base/deferred_messages.h"
#include "base/maker_settings.h"
#include "base/product.h"
#include "hdi/core/callback.h"
#include "hdi/core/date.h"
#include "hdi/core/host_app.h"
#include "update/version_answer.h"

namespace qv {
namespace {

using Handler = hdi::core::__Callback<qvBasePrefs>;

constexpr char kProductCode[] = "TCSK";
constexpr int32_t kShortestPeriod = 1;   // days
constexpr int32_t kLongestPeriod = 180;  // days

std::string versionRequestAddress() {
  return makerWebSite() + "/check/currentversion.php?p=" + kProductCode +
         std::to_string(kProductMajorVersion);
}

// The site's address without its scheme, as a person would type it.
std::string siteWithoutScheme() {
  const std::string site = makerWebSite();
  const size_t scheme = site.find("://");
  return scheme == std::string::npos ? site : site.substr(scheme + 3);
}

}  // namespace

void qvBasePrefs::onStartupCheckTimer() {
  if (autoCheckAttempted) return;
  autoCheckAttempted = true;
  if (autoCheck && checkDue) checkForUpdate(false);
}

void qvBasePrefs::scheduleNextCheck() {
  checkFrequencyDays = std::clamp(checkFrequencyDays, kShortestPeriod, kLongestPeriod);
  nextCheckDate =
      (hdi::core::Date::today() + hdi::core::Duration(checkFrequencyDays)).format(kDateFormat);
  checkDue = false;
  savePrefs();
}

void qvBasePrefs::checkForUpdate(bool manual) {
  manualCheck = manual;
  pendingRequest = std::make_unique<hdi::core::InternetGET>(
      versionRequestAddress(), Handler(this, &qvBasePrefs::onVersionAnswer),
      Handler(this, &qvBasePrefs::onVersionRequestFailed));
  // A request that cannot start calls nothing back; the check ends here.
  if (!pendingRequest->run()) pendingRequest.reset();
}

void qvBasePrefs::onVersionAnswer() {
  if (!pendingRequest) return;
  const std::string answer = pendingRequest->response();
  pendingRequest.reset();
  const std::string product = kProductWord;
  switch (judgeVersionAnswer(answer, manualCheck)) {
    case VersionVerdict::Failed:
      if (manualCheck)
        hdi::core::alert("Software update check for " + product + " plugin failed. Please check " +
                         siteWithoutScheme() + " web site for a product update, then contact " +
                         makerSupportAddress() + " if this problem persists.");
      manualCheck = false;
      return;
    case VersionVerdict::Newer:
      showUpdateDialog(product + " update available: " + printableAnswer(answer));
      return;
    case VersionVerdict::UpToDate:
      showUpdateDialog("Your " + product + " plugin is up to date.");
      return;
    case VersionVerdict::NotSupported:
      postDeferredMessage("This version of " + product + " is not currently supported.");
      return;
    case VersionVerdict::NotListed:
      postDeferredMessage("The plugin " + product + " is not currently listed. Please contact " +
                          makerSupportAddress() + ".");
      return;
    case VersionVerdict::NothingToSay:
    case VersionVerdict::NotANumber:
      return;
  }
}

void qvBasePrefs::showUpdateDialog(const std::string& message) {
  // Before the host has finished starting there is no dialog yet: the offer would be lost
  // and the next check put off all the same, so the check stays due instead.
  if (updateDialog.isEmpty()) return;
  updateMessageLabel.setText(message);
  daysField.setText(lastDaysText);
  autoCheckBox.setChecked(autoCheck);
  if (autoCheck)
    daysField.focus();
  else
    daysField.returnFocusToHost();
  updateDialog.show();
  scheduleNextCheck();
  manualCheck = false;
}

void qvBasePrefs::onVersionRequestFailed() {
  const std::string errorText = pendingRequest ? pendingRequest->errorText() : std::string();
  pendingRequest.reset();
  if (std::string notice = versionRequestFailureNotice(manualCheck, errorText); !notice.empty())
    postDeferredMessage(std::move(notice));
}

void qvBasePrefs::onDownloadProbeAnswer() {
  downloadProbe.reset();
  hdi::core::HostApp::instance()->openURL(downloadUrl);
}

void qvBasePrefs::onDownloadProbeFailed() {
  // The browser shows what is wrong with the address better than a message could.
  downloadProbe.reset();
  hdi::core::HostApp::instance()->openURL(downloadUrl);
}

}  // namespace qv
