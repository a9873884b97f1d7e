// The help panel: a web view on the maker's pages above a row of navigation buttons, kept
// fitted to the panel's size.
#include "about/about.h"
#include "about/help_pages.h"
#include "hdi/core/host_app.h"

namespace qv {
namespace {

using Handler = hdi::core::__Callback<About>;

constexpr double kButtonRowHeight = 36;
constexpr double kButtonRowInset = 6;
constexpr double kCloseButtonInset = 86;  // from the right edge, the button's width and a margin
constexpr double kOpenInBrowserWidth = 100;
constexpr double kOpenInBrowserSpanStart = 138;  // where ">" ends

}  // namespace

void About::buildHelpPanel() {
  using hdi::core::Button;
  using hdi::core::Point;
  const hdi::core::ImageIDs icon(20000, 20002, 20001, 20005, 20007, 20006);
  helpPanel.assign(hdi::core::Panel(std::string(kProductWord) + " Help", hdi::core::Size{600, 800},
                                    true, true, icon));

  helpView.assign(hdi::core::WebView(hdi::core::Rect{{0, 0}, {500, 470}}));
  helpView.setURL(documentationPage());
  helpPanel.addWidget(helpView);

  helpPanel.setMinimumSize(hdi::core::Size{336, 200});
  helpPanel.setResizeCallback(Handler(this, &About::onHelpPanelResize));

  const auto addButton = [this](Button& member, const Point& origin, const char* title,
                                double width, Handler::Action action) {
    member.assign(Button(origin, title, width));
    member.setClickCallback(Handler(this, action));
    helpPanel.addWidget(member);
  };
  addButton(backButton, Point{6, 476}, "<", 20, &About::onHelpBack);
  addButton(homeButton, Point{32, 476}, "Home", 80, &About::onHelpHome);
  addButton(forwardButton, Point{118, 476}, ">", 20, &About::onHelpForward);
  addButton(openInBrowserButton, Point{92, 476}, "Open in browser", kOpenInBrowserWidth,
            &About::onOpenInBrowser);
  addButton(helpCloseButton, Point{420, 476}, "Close", 80, &About::closeHelpPanel);

  // A panel the host shows at once (its workspace) loads the page now that it is on screen.
  if (helpPanel.isVisible()) helpView.setURL(documentationPage());

  onHelpPanelResize();
}

void About::onHelpPanelResize() {
  const hdi::core::Size size = helpPanel.frame().size;
  const double viewHeight = size.height - kButtonRowHeight;
  helpView.setSize(hdi::core::Size{size.width, viewHeight});
  const double top = viewHeight + kButtonRowInset;
  backButton.setOrigin({6, top});
  homeButton.setOrigin({32, top});
  forwardButton.setOrigin({118, top});
  // Centred between ">" and "Close".
  const double spanEnd = size.width - kCloseButtonInset;
  openInBrowserButton.setOrigin(
      {kOpenInBrowserSpanStart + (spanEnd - kOpenInBrowserSpanStart - kOpenInBrowserWidth) * 0.5,
       top});
  helpCloseButton.setOrigin({spanEnd, top});
}

void About::onHelpBack() {
  backButton.returnFocusToHost();
  helpView.goBack();
}

void About::onHelpHome() {
  homeButton.returnFocusToHost();
  helpView.setURL(documentationPage());
  // Alt-click also reloads, for a page the view keeps from an earlier visit.
  if (hdi::core::HostApp::instance()->modifierKeys() & hdi::core::HostApp::AltKey)
    helpView.reload();
}

void About::onHelpForward() {
  forwardButton.returnFocusToHost();
  helpView.goForward();
}

void About::onOpenInBrowser() {
  if (helpView.isEmpty()) return;
  openInBrowserButton.returnFocusToHost();
  hdi::core::HostApp::instance()->openURL(helpView.url());
  helpPanel.hide();
}

void About::closeHelpPanel() {
  helpPanel.hide();
}

}  // namespace qv
