// The About dialog: banner, version and copyright lines, and the buttons that lead to the
// help panel, the acknowledgements and the update check.
#include "about/about.h"
#include "about/help_pages.h"
#include "base/prefs.h"
#include "base/product_version.h"
#include "base/string_utils.h"
#include "hdi/core/host_app.h"

namespace qv {
namespace {

using Handler = hdi::core::__Callback<About>;
using hdi::core::Button;
using hdi::core::Label;
using hdi::core::Point;

constexpr char kCopyrightLine[] = "Copyright \u00A9 2025 Tessery. All rights reserved.";
constexpr char kKitMakerAddress[] = "https://hotdoor.example";
constexpr int kBannerImage = 16500;

// A text label in the regular face, drawn enabled.
Label plainLabel(const Point& origin, const std::string& text) {
  Label label(origin, text, 270);
  label.setEnabled(true);
  label.setBold(false);
  return label;
}

}  // namespace

// Builds the dialog's widgets from top to bottom, then the help panel in the same call. The
// banner, Documentation and Support handlers later load pages into that panel's view and show it.
void About::buildAboutDialog() {
  aboutDialog.assign(
      hdi::core::ModalDialog(std::string("About ") + kProductWord, hdi::core::Size{300, 264}));

  // Beyond the content's right edge, for the Escape key.
  Button escapeButton(Point{310, 0}, "", 0);
  escapeButton.setClickCallback(Handler(this, &About::closeAboutDialog));
  escapeButton.setStyle(Button::CancelStyle);
  aboutDialog.addWidget(escapeButton);

  // The same image IDs serve for both the normal and rollover states, so the banner looks the same
  // under the pointer.
  const hdi::core::ImageIDs bannerImage(kBannerImage, 0, 0, kBannerImage, 0, 0);
  Label banner(hdi::core::Rect{{0, 0}, {300, 104}},
               hdi::core::ImageWithRolloverIDs(bannerImage, bannerImage));
  banner.setClickCallback(Handler(this, &About::onBannerClick));
  aboutDialog.addWidget(banner);

  // The text is kept in members first, and the labels are then made from those members.
  versionText = std::string("Version ") + currentVersionText;
  copyrightText = kCopyrightLine;
  versionLabel.assign(plainLabel(Point{20, 116}, versionText));
  aboutDialog.addWidget(versionLabel);
  copyrightLabel.assign(plainLabel(Point{20, 130}, copyrightText));
  aboutDialog.addWidget(copyrightLabel);

  // Check for updates and OK are local buttons. Only the buttons stored as members (Documentation,
  // Support, Acknowledgements) can be reached after the build, as onAcknowledgements does to hand
  // focus back.
  Button checkButton(Point{20, 196}, "Check for updates", 155);
  checkButton.setClickCallback(Handler(this, &About::onCheckForUpdates));
  checkButton.setStyle(Button::NormalStyle);
  aboutDialog.addWidget(checkButton);

  documentationButton.assign(Button(Point{20, 224}, "Documentation", 155));
  documentationButton.setClickCallback(Handler(this, &About::onDocumentation));
  documentationButton.setStyle(Button::NormalStyle);
  documentationButton.setTooltip("Open online documentation in your browser");
  aboutDialog.addWidget(documentationButton);

  supportButton.assign(Button(Point{185, 224}, "Support", 95));
  supportButton.setClickCallback(Handler(this, &About::onSupport));
  supportButton.setStyle(Button::NormalStyle);
  supportButton.setTooltip("Open online support in your browser");
  aboutDialog.addWidget(supportButton);

  acknowledgementsButton.assign(Button(Point{20, 252}, "Acknowledgements", 155));
  acknowledgementsButton.setClickCallback(Handler(this, &About::onAcknowledgements));
  acknowledgementsButton.setStyle(Button::NormalStyle);
  aboutDialog.addWidget(acknowledgementsButton);

  Button okButton(Point{185, 252}, "OK", 95);
  okButton.setClickCallback(Handler(this, &About::closeAboutDialog));
  okButton.setStyle(Button::DefaultStyle);
  aboutDialog.addWidget(okButton);

  // The height grows from 264 to 288 only after every widget has been added; the last button row
  // starts at y 252.
  aboutDialog.setSize(hdi::core::Size{300, 288});

  buildHelpPanel();
}

void About::closeAboutDialog() {
  aboutDialog.close();
}

// The banner, Documentation and Support handlers share one order: close the modal dialog, point
// the help view at a page, then show the panel.
void About::onBannerClick() {
  aboutDialog.close();
  helpView.setURL(siteHomePage());
  helpPanel.show();
}

void About::onDocumentation() {
  aboutDialog.close();
  helpView.setURL(documentationPage());
  helpPanel.show();
}

void About::onSupport() {
  aboutDialog.close();
  helpView.setURL(supportPage());
  helpPanel.show();
}

void About::onCheckForUpdates() {
  aboutDialog.close();
  // With no preferences object set, the dialog still closes but no check starts.
  if (prefs) prefs->checkForUpdate(true);
}

void About::onAcknowledgements() {
  const std::string credit = std::string("This product was built using Hot Door CORE ") + "\n" +
                             "(" + kKitMakerAddress + ")";
  // The line break in the credit becomes "; ", so the alert shows the credit on one line.
  hdi::core::alert(replaceAll(credit, "\n", "; "));
  acknowledgementsButton.returnFocusToHost();
}

}  // namespace qv
