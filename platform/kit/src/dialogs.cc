/*
 * Builds modal dialogs with optional OK and Cancel buttons, and panels that can carry a flyout
 * menu. Each framework button runs its user callback and may end the modal run with its result.
 * Its handle and the row's top are stored as numbers on the window, so later widgets can push the
 * row down. A Flyout keeps its entries and callback in a shared State. Panel::setFlyout puts a
 * copy into a process-wide map keyed by panel handle, and the panel's "flyout" event reads that
 * map when it fires. Panel::destroy removes the entry.
 */
#include "hdi/core/dialogs.h"

#include <map>

#include "function_callback.h"
#include "hdi/core/controls.h"
#include "host_proxy.h"
#include "pictures.h"

namespace hdi::core {

// The callback is cloned, so the options hold their own copy independent of the caller's.
ModalDialog::ButtonOptions::ButtonOptions(bool shown, const Callback& callback, bool closesDialog,
                                          const std::string& caption)
    : shown(shown), callback(callback.clone()), closesDialog(closesDialog), caption(caption) {}

ModalDialog::ModalDialog(const std::string& title, const Size& contentSize)
    : Window("modal", title, contentSize) {}

ModalDialog::ModalDialog(const std::string& title, const Size& contentSize, const ButtonOptions& ok,
                         const ButtonOptions& cancel)
    : Window("modal", title, contentSize) {
  // The row sits 10 below the content; with a width of 300, OK spans 210 to 290 and Cancel spans
  // 120 to 200, since each is 80 wide.
  const double y = contentSize.height + 10;
  addFrameworkButton("OK", ok, ClosedByOK, contentSize.width - 90, y);
  addFrameworkButton("Cancel", cancel, ClosedByCancel, contentSize.width - 180, y);
}

void ModalDialog::addFrameworkButton(const char* name, const ButtonOptions& options, Result result,
                                     double x, double y) {
  // A hidden button, or a window without a handle, gets no button and no stored numbers.
  if (!options.shown || isEmpty()) return;
  Button button(Point{x, y}, options.caption.empty() ? name : options.caption, 80);
  button.setStyle(result == ClosedByOK ? Button::DefaultStyle : Button::CancelStyle);
  button.setName(name);
  // Plain values are captured instead of this or options, since the click lambda outlives both
  // this call and the options.
  const uint64_t window = handle();
  auto callback = options.callback;
  const bool closes = options.closesDialog;
  button.setClickCallback(internal::FunctionCallback([callback, closes, window, result] {
    if (callback) callback->invoke();
    const auto* desktop = internal::host().desktop;
    // With closesDialog false, the callback runs but the dialog stays open.
    if (closes && desktop) desktop->endModal(window, result);
  }));
  Window::addWidget(button);
  // The button handle is stored as a number so addWidget can move the button later.
  setNumber(result == ClosedByOK ? "okButton" : "cancelButton", double(button.handle()));
  setNumber("buttonRowTop", y);
}

bool ModalDialog::addWidget(const Widget& widget) {
  if (!Window::addWidget(widget)) return false;
  // The framework's buttons stay below whatever the content holds.
  const double rowTop = widget.frame().bottom() + 10;
  // The row only moves down: with buttonRowTop 210 and a widget bottom of 250, both buttons move
  // to y 260.
  if (rowTop > number("buttonRowTop")) {
    const auto* desktop = internal::host().desktop;
    for (const char* button : {"okButton", "cancelButton"})
      if (const auto id = uint64_t(number(button)); id && desktop)
        desktop->setNumber(id, "y", rowTop);
    setNumber("buttonRowTop", rowTop);
  }
  return true;
}

ModalDialog::Result ModalDialog::show() {
  const auto* desktop = internal::host().desktop;
  if (isEmpty() || !desktop) return Closed;
  // The host's return value is read as a Result; without a handle or a desktop, the dialog counts
  // as Closed.
  return Result(desktop->runModal(handle()));
}

void ModalDialog::close() {
  const auto* desktop = internal::host().desktop;
  if (!isEmpty() && desktop) desktop->endModal(handle(), Closed);
}

// Shared by every copy of a Flyout. current holds the chosen id only while the callback runs, and
// panel stays 0 until the flyout is attached, which keeps update from doing anything.
struct Flyout::State {
  std::vector<std::unique_ptr<PopupEntry>> entries;
  std::shared_ptr<Callback> callback;
  std::string current;
  uint64_t panel = 0;
};

Flyout::Flyout() : state_(std::make_shared<State>()) {}

void Flyout::appendEntry(const PopupEntry& entry) {
  state_->entries.push_back(std::make_unique<PopupEntry>(entry));
}

// The pointers point into the shared state's entries and stay valid while that state lives.
std::vector<PopupEntry*> Flyout::entries() const {
  std::vector<PopupEntry*> out;
  for (const auto& entry : state_->entries) out.push_back(entry.get());
  return out;
}

void Flyout::setCallback(const Callback& callback) {
  state_->callback.reset(callback.clone());
}

std::string Flyout::currentEntryID() const {
  return state_->current;
}

void Flyout::update() {
  const auto* desktop = internal::host().desktop;
  if (!state_->panel || !desktop) return;
  std::string lines;
  // The host receives one line per entry in the form id, tab, value, newline.
  for (const auto& entry : state_->entries) lines += entry->id() + "\t" + entry->value() + "\n";
  desktop->setText(state_->panel, "flyout", lines.c_str());
}

namespace {

// Each panel's flyout, by panel handle: every handle of a panel sees the same one.
std::map<uint64_t, Flyout>& panelFlyouts() {
  // Function-local static, created on first use.
  static std::map<uint64_t, Flyout> flyouts;
  return flyouts;
}

}  // namespace

Panel::Panel(const std::string& title, const Size& size, bool horizontallyResizable,
             bool verticallyResizable, const ImageIDs& icon)
    : Window("panel", title, size) {
  // The booleans are stored as 0 or 1.
  setNumber("resizableH", horizontallyResizable);
  setNumber("resizableV", verticallyResizable);
  setString("icon", icon.text());
  internal::showPanelIcon(handle(), icon);
}

void Panel::setFlyout(const Flyout& flyout) {
  if (isEmpty()) return;
  // The caller's Flyout is never attached: entries are copied one by one, while the callback is
  // shared.
  Flyout copy;
  for (PopupEntry* entry : flyout.entries()) copy.appendEntry(*entry);
  copy.state_->callback = flyout.state_->callback;
  copy.state_->panel = handle();
  // The map copy shares copy's state, so update below acts on the stored flyout; an earlier flyout
  // for this handle is replaced.
  panelFlyouts()[handle()] = copy;
  copy.update();
  const uint64_t panel = handle();
  // Only the handle is captured, so at event time the lambda sees the latest flyout, or none after
  // destroy.
  setEventCallback("flyout", internal::FunctionCallback([panel] {
                     auto it = panelFlyouts().find(panel);
                     const auto* desktop = internal::host().desktop;
                     if (it == panelFlyouts().end() || !desktop) return;
                     // Holding the state keeps it alive even if the callback replaces or erases
                     // the map entry.
                     auto state = it->second.state_;
                     state->current = desktop->text(panel, "flyoutChosen");
                     if (state->callback) state->callback->invoke();
                     // Cleared so currentEntryID is empty outside the callback.
                     state->current.clear();
                   }));
}

Flyout* Panel::flyout() const {
  auto it = panelFlyouts().find(handle());
  // The pointer is into the map and lasts until that entry is erased or replaced.
  return it == panelFlyouts().end() ? nullptr : &it->second;
}

void Panel::destroy() {
  panelFlyouts().erase(handle());
  destroyObject();
}

void Panel::setMinimumSize(const Size& size) {
  setNumber("minWidth", size.width);
  setNumber("minHeight", size.height);
}

}  // namespace hdi::core
