/*
 * Holds user messages in the queue of theGlobals until flushDeferredMessages, which startUp
 * schedules, shows them together and closes the queue. From then on postDeferredMessage alerts
 * each message at once. postStartUp builds the message dialog with whatever is queued by that
 * time, and the flush later replaces its text with the full queue.
 */
#include "base/deferred_messages.h"

#include "base/base_prefs.h"
#include "base/globals.h"
#include "base/product.h"
#include "hdi/core/callback.h"
#include "hdi/core/host_app.h"

namespace qv {

void postDeferredMessage(std::string text) {
  if (theGlobals.deferredQueueClosed) {
    hdi::core::alert(text);
    return;
  }
  theGlobals.deferredMessages.push_back(std::move(text));
}

std::string joinMessages(const std::vector<std::string>& messages) {
  std::string joined;
  for (const auto& message : messages) {
    // Compares addresses, not text, so a later message equal to the first still gets its
    // separator. For example, {"a", "a"} joins to "a\n\na".
    if (&message != &messages.front()) joined += "\n\n";
    joined += message;
  }
  return joined;
}

void qvBasePrefs::flushDeferredMessages() {
  auto& queue = theGlobals.deferredMessages;
  if (!queue.empty()) {
    const std::string text = joinMessages(queue);
    if (messageDialog.isEmpty()) {
      // The host's start outlasted the flush and there is no dialog yet: an alert still
      // shows the messages instead of dropping them.
      hdi::core::alert(text);
    } else {
      messageView.setText(text);
      messageDialog.show();
    }
    queue.clear();
  }
  // Closed even when nothing was queued, so every later message goes straight to an alert.
  theGlobals.deferredQueueClosed = true;
}

void qvBasePrefs::buildMessageDialog() {
  using namespace hdi::core;
  constexpr double kWidth = 330;
  messageDialog.assign(FloatingDialog(kProductWord, Size{kWidth, 192}));

  TextView view(Rect{Point{20, 20}, Size{290, 120}}, joinMessages(theGlobals.deferredMessages),
                true);
  messageView.assign(view);
  messageDialog.addWidget(view);

  // The view's bottom is 20 + 120 = 140, so the button's top sits at 170. The dialog's height is
  // then set from the button's bottom plus a 20-point margin.
  Button ok(Point{230, view.frame().bottom() + 24 + 6}, "OK", 80);
  ok.setStyle(Button::DefaultStyle);
  ok.setClickCallback(__Callback<qvBasePrefs>(this, &qvBasePrefs::closeMessageDialog));
  messageDialog.addWidget(ok);

  messageDialog.setSize(Size{kWidth, ok.frame().bottom() + 20});
}

void qvBasePrefs::closeMessageDialog() {
  messageDialog.hide();
}

void qvBasePrefs::postWelcome() {
  postDeferredMessage(std::string("Welcome to ") + kProductWord +
                      "! \n\nPlease note that the plugin's About Box has buttons for online "
                      "documentation and support.");
}

}  // namespace qv
