// The product panel: its widgets, its two layouts (normal and free mode) and its flyout.
// Horizontal places follow from the panel's width W: a full row is L = W - 12 wide, a
// half-row button M = L / 2 - 3, and the right column starts at M + 12.
#include "base/globals.h"
#include "hdi/core/host_app.h"
#include "plugin/panel_images.h"
#include "plugin/plugin.h"

namespace tcask {
namespace {

using Handler = hdi::core::__Callback<Plugin>;
using hdi::core::Point;
using hdi::core::Rect;
using hdi::core::Size;

// The flyout entry's ID: onFlyoutMenu acts only on an entry whose ID equals it.
constexpr char kFreeModeEntry[] = "useFreeMode";
// The entry's caption names the mode it switches to, so it reads kUseNormalMode while free mode is
// on.
constexpr char kUseFreeMode[] = "Use Free Mode";
constexpr char kUseNormalMode[] = "Use Normal Mode";
constexpr char kPasswordCaption[] = "Require password to extract font archive";
constexpr char kPasswordTip[] =
    "Enter the password here which would be required to open the Typecask font archive";

// The panel's heights: the normal layout ends with the password row at y 84, and free mode ends
// with the extract row at y 30.
constexpr double kNormalHeight = 114;
constexpr double kFreeModeHeight = 60;

}  // namespace

// With W = 250, row is 238 and half is 116, so the right column runs from x 128 to 244. That
// leaves 6 at the right edge, as the left column leaves 6 at the left.
void Plugin::buildPanel() {
  const double width = panelWidth;
  const double row = width - 12;
  const double half = row * 0.5 - 3;

  // Made 100 high, then set to the normal height once all the widgets are added.
  productPanel.assign(
      hdi::core::Panel("Typecask", Size{width, 100}, false, false, kPanelIconImages));

  autoToggleButton.assign(hdi::core::Button(Rect{Point{6, 8}, Size{30, 16}},
                                            hdi::core::ImageWithRolloverIDs(kSwitchOnImages)));
  // The toggle and its caption both call onAutoToggle, on single and double clicks alike.
  autoToggleButton.setClickCallback(Handler(this, &Plugin::onAutoToggle));
  autoToggleButton.setDoubleClickCallback(Handler(this, &Plugin::onAutoToggle));
  autoToggleButton.setTooltip("Select whether to enable\nTypecask automatic\nfont collecetion");
  productPanel.addWidget(autoToggleButton);

  autoLabel.assign(hdi::core::Label(Point{38, 10}, "Typecask automatic font archiving", 200));
  autoLabel.setClickCallback(Handler(this, &Plugin::onAutoToggle));
  autoLabel.setDoubleClickCallback(Handler(this, &Plugin::onAutoToggle));
  productPanel.addWidget(autoLabel);

  statusIcon.assign(hdi::core::Label(Rect{Point{94, 6}, Size{23, 20}}, kStatusIconImages));
  statusIcon.setTooltip(
      "When this icon is visible, fonts have been archived inside of the document");
  productPanel.addWidget(statusIcon);

  // Creates a titled button, wires its click to `action` on this Plugin, gives it a tooltip and
  // adds it to the panel.
  const auto addButton = [this](hdi::core::Button& member, const Point& origin, const char* title,
                                double buttonWidth, const char* tip, Handler::Action action) {
    member.assign(hdi::core::Button(origin, title, buttonWidth));
    member.setClickCallback(Handler(this, action));
    member.setTooltip(tip);
    productPanel.addWidget(member);
  };
  addButton(updateButton, Point{half + 12, 6}, "Update font archive", half,
            "Update the font archive stored in this document", &Plugin::onUpdateButton);
  addButton(extractButton, Point{6, 36}, "Extract font archive", half,
            "Extract fonts stored in this document into a Zip file", &Plugin::onExtractButton);
  addButton(deleteButton, Point{half + 12, 36}, "Delete font archive", half,
            "Delete the font archive stored in this document", &Plugin::onDeleteButton);

  passwordCheckbox.assign(hdi::core::Checkbox(Point{6, 66}, kPasswordCaption, row));
  passwordCheckbox.setClickCallback(Handler(this, &Plugin::onPasswordCheckbox));
  passwordCheckbox.setTooltip(
      "Check this to require a password when extracting fonts from the Typecask archive");
  productPanel.addWidget(passwordCheckbox);

  passwordLabel.assign(hdi::core::Label(Point{6, 86}, "Password:", 55));
  passwordLabel.setTooltip(kPasswordTip);
  productPanel.addWidget(passwordLabel);

  // Starts at x 64 with width row - 58, so it ends at row + 6 = W - 6, the right edge of every
  // full row.
  passwordField.assign(hdi::core::TextField(Point{64, 84}, "", row - 58, true));
  passwordField.setValueChangedCallback(Handler(this, &Plugin::onPasswordField));
  passwordField.setTooltip(kPasswordTip);
  productPanel.addWidget(passwordField);
  passwordLabel.setLabelFor(passwordField);

  productPanel.setSize(Size{width, kNormalHeight});
  // Sets the widgets from the settings and the document before the layout. layoutPanel comes last
  // so that free mode moves and shrinks what was just placed for normal mode.
  refreshStatus();
  layoutPanel();

  hdi::core::Flyout flyout;
  flyout.appendEntry(
      hdi::core::PopupEntry(kFreeModeEntry, theGlobals.freeModeOn ? kUseNormalMode : kUseFreeMode));
  flyout.setCallback(Handler(this, &Plugin::onFlyoutMenu));
  productPanel.setFlyout(flyout);
}

// In free mode, W = 250 gives a field from x 77 to 244, an extract button from 6 to 209 (width row
// - 35) and a status icon from 221 to 244, all ending 6 from the right edge.
void Plugin::layoutPanel() {
  const double width = panelWidth;
  const double row = width - 12;
  if (theGlobals.freeModeOn) {
    autoToggleButton.setVisible(false);
    autoLabel.setVisible(false);
    updateButton.setVisible(false);
    deleteButton.setVisible(false);
    passwordCheckbox.setText("");
    passwordCheckbox.setOrigin(Point{6, 9});
    passwordCheckbox.setWidth(22);
    passwordLabel.setOrigin(Point{22, 9});
    passwordField.setOrigin(Point{77, 6});
    passwordField.setWidth(width - 83);
    extractButton.setOrigin(Point{6, 30});
    extractButton.setWidth(row - 35);
    statusIcon.setOrigin(Point{width - 29, 30});
    productPanel.setSize(Size{width, kFreeModeHeight});
    return;
  }
  // Every property the free branch changes is set back here, so switching modes in either
  // direction gives the same layout. The extract width equals buildPanel's half-row.
  autoToggleButton.setVisible(true);
  autoLabel.setVisible(true);
  updateButton.setVisible(true);
  statusIcon.setOrigin(Point{94, 6});
  extractButton.setOrigin(Point{6, 36});
  extractButton.setWidth(row * 0.5 - 3);
  deleteButton.setVisible(true);
  passwordCheckbox.setText(kPasswordCaption);
  passwordCheckbox.setOrigin(Point{6, 66});
  passwordCheckbox.setWidth(row);
  passwordLabel.setOrigin(Point{6, 86});
  passwordField.setOrigin(Point{64, 84});
  passwordField.setWidth(row - 58);
  productPanel.setSize(Size{width, kNormalHeight});
}

// Not written to the preferences here: the next write of the values takes the new mode along.
void Plugin::onFlyoutMenu() {
  hdi::core::Flyout* flyout = productPanel.flyout();
  // Without a flyout, or for any other entry, nothing changes.
  if (!flyout || flyout->currentEntryID() != kFreeModeEntry) return;
  theGlobals.freeModeOn = !theGlobals.freeModeOn;
  const auto entries = flyout->entries();
  // The first entry is the mode entry, the only one buildPanel appends.
  if (!entries.empty())
    entries.front()->setValue(theGlobals.freeModeOn ? kUseNormalMode : kUseFreeMode);
  flyout->update();
  // Free mode read no password from the record; back in normal mode the panel shows what the
  // record keeps, as when the document is opened in normal mode.
  if (!theGlobals.freeModeOn && hdi::core::HostApp::instance()->documentCount() != 0)
    readArchiveSettings();
  // The layout follows the new mode before the refresh sets the widgets' states.
  layoutPanel();
  refreshStatus();
}

}  // namespace tcask
