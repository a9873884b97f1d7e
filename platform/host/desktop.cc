/*
 * Keeps every window and widget in one map of property bags keyed by id, with the windows'
 * creation order, the modal stack and the focused widget's id alongside. Creation hands out
 * growing ids; a widget joins one window through addWidget, and destroying a window also removes
 * its children and its places in the order and the modal stack. Script lookups search the modal
 * stack first and then the windows from newest to oldest. Actions must pass canAct before they
 * reach the event sink, and takeFocus ends a field edit by comparing its text with the one saved
 * under kTextBeforeEdit.
 */
#include "desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "png_size.h"

namespace host {
namespace {

// %g drops trailing zeros, so 640 gives "640" and 0.5 gives "0.5"; very large or small values take
// exponent form.
std::string number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// One mask character per UTF-8 character.
std::string masked(const std::string& text) {
  std::string out;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) out += '*';
  return out;
}

// "NUMBER WxH" for the picture an object was given, "NUMBER missing" when it has no bytes.
std::string picture(const Desktop::Object& object) {
  // With number 3 and a 16x16 PNG the result is "3 16x16"; with no number "default 16x16"; with
  // bytes pngSize cannot read "3 missing"; with neither "none".
  const double shown = object.number("imageNumber");
  auto bytes = object.bytes.find("image");
  int width = 0, height = 0;
  const bool drawn = bytes != object.bytes.end() && pngSize(bytes->second, width, height);
  if (shown == 0 && !drawn) return "none";
  std::string out = shown != 0 ? number(shown) : std::string("default");
  return out + (drawn ? " " + std::to_string(width) + "x" + std::to_string(height) : " missing");
}

}  // namespace

std::string Desktop::Object::text(const std::string& key) const {
  auto it = texts.find(key);
  // A missing key gives an empty string, never an error.
  return it == texts.end() ? std::string() : it->second;
}

double Desktop::Object::number(const std::string& key) const {
  auto it = numbers.find(key);
  // A missing key reads as 0, so an unset "visible" or "enabled" counts as hidden or disabled.
  return it == numbers.end() ? 0.0 : it->second;
}

uint64_t Desktop::createWindow(const std::string& kind, const std::string& title, double width,
                               double height, int owner) {
  Object window;
  // Ids start at 1 and only grow, so 0 never names an object and serves as "none" for parent and
  // focus.
  window.id = nextId_++;
  window.window = true;
  window.kind = kind;
  window.owner = owner;
  window.texts["title"] = title;
  window.numbers["width"] = width;
  window.numbers["height"] = height;
  objects_[window.id] = window;
  // Only windows enter order_; widgets are reached through their window's children.
  order_.push_back(window.id);
  // Set through setNumber so that the transcript reports the panel shown; other kinds start
  // hidden.
  if (kind == "panel" && panelsOpenAtCreation_) setNumber(window.id, "visible", 1);
  return window.id;
}

uint64_t Desktop::createWidget(const std::string& kind, int owner) {
  Object widget;
  widget.id = nextId_++;
  widget.kind = kind;
  widget.owner = owner;
  objects_[widget.id] = widget;
  return widget.id;
}

void Desktop::addWidget(uint64_t window, uint64_t widget) {
  Object* w = find(window);
  Object* child = find(widget);
  // A missing window, a child that is itself a window or a widget already in a window are ignored,
  // so each widget sits in at most one window.
  if (!w || !w->window || !child || child->window || child->parent) return;
  child->parent = window;
  w->children.push_back(widget);
}

void Desktop::destroy(uint64_t id) {
  Object* object = find(id);
  if (!object) return;
  const Object* focused = find(focused_);
  // The focus is cleared without ending the edit, so the owner of a field being destroyed hears no
  // "changed".
  if (focused_ == id || (focused && focused->parent == id)) focused_ = 0;
  if (object->window) {
    // The transcript reports the window hidden before it goes.
    if (object->number("visible") != 0) reportVisibility(*object, false);
    // Children are erased directly rather than through destroy, so none of them is reported or
    // looked up in its parent.
    for (uint64_t child : object->children) objects_.erase(child);
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    // Result 0 is stored, so modalResult of a destroyed modal window reads 0.
    if (isModalOpen(id)) endModal(id, 0);
  } else if (Object* parent = find(object->parent)) {
    auto& siblings = parent->children;
    // Later siblings move up one place, so "#N" names shift after a widget is destroyed.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
  }
  objects_.erase(id);
}

void Desktop::destroyOwner(int owner) {
  std::vector<uint64_t> doomed;
  for (const auto& [id, object] : objects_)
    if (object.owner == owner && (object.window || !object.parent)) doomed.push_back(id);
  for (uint64_t id : doomed) destroy(id);
}

Desktop::Object* Desktop::find(uint64_t id) {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second;
}

const Desktop::Object* Desktop::find(uint64_t id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second;
}

void Desktop::setText(uint64_t id, const std::string& key, const std::string& value) {
  Object* object = find(id);
  if (!object) return;
  object->texts[key] = value;
  if (key == "text" && object->texts.count(kTextBeforeEdit)) object->texts[kTextBeforeEdit] = value;
}

void Desktop::setNumber(uint64_t id, const std::string& key, double value) {
  Object* object = find(id);
  if (!object) return;
  // Read before the write, so only a real change is reported: setting visible to 1 on a shown
  // window reports nothing.
  const bool wasVisible = object->number("visible") != 0;
  object->numbers[key] = value;
  // Setting focused to 0 leaves focused_ as it is; only takeFocus or returnFocusToHost clear it.
  if (key == "focused" && value != 0) focused_ = id;
  if (object->window && key == "visible" && wasVisible != (value != 0))
    reportVisibility(*object, value != 0);
}

void Desktop::setBytes(uint64_t id, const std::string& key, std::string bytes) {
  if (Object* object = find(id)) object->bytes[key] = std::move(bytes);
}

void Desktop::reportVisibility(const Object& window, bool visible) {
  const std::string title = window.text("title");
  // Panels are reported both when shown and when hidden; other windows only when shown.
  if (window.kind == "panel")
    transcript_.line("panel", title + (visible ? " shown" : " hidden"));
  else if (visible)
    transcript_.line("dialog", title);
}

Desktop::Object* Desktop::findWindow(const std::string& name) {
  // "KIND:TITLE" names one kind of window only, for titles that two windows share.
  const size_t colon = name.find(':');
  // Without a colon the prefix is empty; a colon name with any other prefix, such as "Save:
  // draft", falls through and is matched whole as a title or kind.
  const std::string kindPrefix = colon == std::string::npos ? std::string() : name.substr(0, colon);
  if (kindPrefix == "panel" || kindPrefix == "modal" || kindPrefix == "floating") {
    const std::string title = name.substr(colon + 1);
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
      if (Object* w = find(*it); w && w->kind == kindPrefix && w->text("title") == title) return w;
    return nullptr;
  }
  // Order: modal windows by title or kind, then all windows by title, then by kind, each newest
  // first, so a title match anywhere beats a kind match.
  for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
    if (Object* w = find(*it); w && (w->text("title") == name || w->kind == name)) return w;
  for (auto it = order_.rbegin(); it != order_.rend(); ++it)
    if (Object* w = find(*it); w && w->text("title") == name) return w;
  for (auto it = order_.rbegin(); it != order_.rend(); ++it)
    if (Object* w = find(*it); w && w->kind == name) return w;
  return nullptr;
}

Desktop::Object* Desktop::findWidget(const Object& window, const std::string& name) {
  // "#3" picks the third child added; "#" alone or "#2a" fall through to the name search, and "#0"
  // or a place past the end gives null.
  if (name.size() > 1 && name[0] == '#' &&
      name.find_first_not_of("0123456789", 1) == std::string::npos) {
    const size_t place = std::strtoul(name.c_str() + 1, nullptr, 10);
    return place >= 1 && place <= window.children.size() ? find(window.children[place - 1])
                                                         : nullptr;
  }
  // Keys are tried in turn across all children: a name match in any child beats a text match in an
  // earlier one.
  for (const char* key : {"name", "text", "tooltip"})
    for (uint64_t id : window.children)
      if (Object* widget = find(id); widget && widget->text(key) == name) return widget;
  for (uint64_t id : window.children)
    if (Object* widget = find(id); widget && widget->kind == name) return widget;
  return nullptr;
}

Desktop::Object* Desktop::captioned(Object& widget) {
  if (widget.kind != "label" || widget.number("labelFor") == 0) return &widget;
  Object* target = find(uint64_t(widget.number("labelFor")));
  // labelFor holds a widget id as a number; it is followed only when that widget is in the label's
  // own window.
  return target && target->parent == widget.parent ? target : &widget;
}

bool Desktop::act(Object& widget, const std::string& event, std::string& error) {
  if (!canAct(widget, error)) return false;
  // Without a sink the action is accepted but reaches no module.
  if (sink_) sink_(widget, event);
  return true;
}

bool Desktop::canAct(const Object& widget, std::string& error) const {
  const Object* window = find(widget.parent);
  if (!window || window->number("visible") == 0) {
    error = "the window of that widget is not shown";
    return false;
  }
  // While a modal dialog is open, only the innermost one accepts actions.
  if (!modal_.empty() && window->id != modal_.back()) {
    error = "a modal dialog is open";
    return false;
  }
  if (widget.number("visible") == 0) {
    error = "the widget is hidden";
    return false;
  }
  if (widget.number("enabled") == 0) {
    error = "the widget is disabled";
    return false;
  }
  return true;
}

bool Desktop::closePanel(Object& panel, std::string& error) {
  if (!panel.window || panel.kind != "panel") {
    error = "\"" + panel.text("title") + "\" is not a panel";
    return false;
  }
  if (panel.number("visible") == 0) {
    error = "the panel \"" + panel.text("title") + "\" is not shown";
    return false;
  }
  if (!modal_.empty()) {
    error = "a modal dialog is open";
    return false;
  }
  // The host's panel control takes the keyboard focus, so an edit in progress ends first.
  const uint64_t id = panel.id;
  // takeFocus may call the sink, whose owner may destroy or hide the panel, so the panel is found
  // again by id afterwards.
  takeFocus();
  Object* still = find(id);
  if (!still) {
    error = "the panel went away as the edit in progress ended";
    return false;
  }
  // When the owner hid the panel as the edit ended, the close succeeds without "closed".
  if (still->number("visible") == 0) return true;
  // setNumber reports the panel hidden to the transcript before its owner hears "closed".
  setNumber(id, "visible", 0);
  if (sink_) sink_(*still, "closed");
  return true;
}

std::string Desktop::shownText(const Object& widget) {
  const std::string text = widget.text("text");
  return widget.number("password") != 0 ? masked(text) : text;
}

std::vector<std::string> Desktop::describePanels() const {
  std::vector<std::string> lines;
  for (uint64_t id : order_) {
    const Object* w = find(id);
    if (w && w->kind == "panel")
      lines.push_back("panel \"" + Transcript::escape(w->text("title")) + "\"" +
                      (w->number("visible") != 0 ? " visible" : " hidden"));
  }
  return lines;
}

std::vector<std::string> Desktop::describe(const Object& window) const {
  std::vector<std::string> lines;
  lines.push_back("window " + window.kind + " \"" + Transcript::escape(window.text("title")) +
                  "\" " + number(window.number("width")) + "x" + number(window.number("height")) +
                  (window.number("visible") != 0 ? " visible" : " hidden"));
  if (window.kind == "panel") lines.push_back("  icon " + picture(window));
  const std::string flyout = window.text("flyout");
  // Entries are separated by newlines, each "KEY\tLABEL": "1\tOpen\n2\tClose" gives the lines
  // flyout 1 "Open" and flyout 2 "Close"; a trailing newline adds no empty entry.
  for (size_t start = 0; start < flyout.size();) {
    const size_t end = flyout.find('\n', start);
    const std::string entry = flyout.substr(start, end - start);
    const size_t tab = entry.find('\t');
    lines.push_back("  flyout " + entry.substr(0, tab) + " \"" +
                    Transcript::escape(entry.substr(tab + 1)) + "\"");
    start = end == std::string::npos ? flyout.size() : end + 1;
  }
  for (uint64_t id : window.children) {
    auto it = objects_.find(id);
    // Skips child ids whose objects are gone.
    if (it == objects_.end()) continue;
    const Object& w = it->second;
    std::string line = "  " + w.kind + " \"" + Transcript::escape(shownText(w)) + "\" at " +
                       number(w.number("x")) + "," + number(w.number("y")) + " size " +
                       number(w.number("width")) + "x" + number(w.number("height"));
    line += w.number("enabled") != 0 ? " enabled" : " disabled";
    line += w.number("visible") != 0 ? " visible" : " hidden";
    // A checkbox always shows its state; other kinds show it only once "checked" has been set.
    if (w.kind == "checkbox" || w.numbers.count("checked"))
      line += w.number("checked") != 0 ? " checked" : " unchecked";
    if (!w.text("tooltip").empty())
      line += " tooltip \"" + Transcript::escape(w.text("tooltip")) + "\"";
    if (w.kind == "webview")
      line += " page " + number(w.number("current")) + " of " + number(w.number("pages")) +
              " reloads " + number(w.number("reloads"));
    lines.push_back(line);
    // The image line appears only for widgets given an "images" text.
    if (w.texts.count("images")) lines.push_back("    image " + picture(w));
  }
  return lines;
}

std::vector<uint64_t> Desktop::windows() const {
  // Returns a copy, so callers may destroy windows while walking it.
  return order_;
}

bool Desktop::isModalOpen(uint64_t window) const {
  return std::find(modal_.begin(), modal_.end(), window) != modal_.end();
}

void Desktop::endModal(uint64_t window, int32_t result) {
  // A window not on the stack is left alone and gets no result.
  if (!isModalOpen(window)) return;
  results_[window] = result;
  // Removes the window wherever it sits in the stack, not only at the top.
  modal_.erase(std::remove(modal_.begin(), modal_.end(), window), modal_.end());
  // Written directly rather than through setNumber, so a modal window's closing is not reported to
  // the transcript.
  if (Object* w = find(window)) w->numbers["visible"] = 0;
}

void Desktop::takeFocus() {
  Object* field = find(focused_);
  // Cleared before the sink runs, so a handler sees the host holding the focus and may give it to
  // a widget again.
  focused_ = 0;
  if (!field) return;
  const auto began = field->texts.find(kTextBeforeEdit);
  if (began == field->texts.end()) return;
  // An edit begun on "abc" that ends on "abd" sends "changed"; typed back to "abc" it sends
  // nothing, but the edit still ends.
  const bool changed = field->text("text") != began->second;
  field->texts.erase(began);
  if (changed && sink_) sink_(*field, "changed");
}

int32_t Desktop::modalResult(uint64_t window) const {
  auto it = results_.find(window);
  // A window whose modal run was never ended reads 0.
  return it == results_.end() ? 0 : it->second;
}

}  // namespace host
