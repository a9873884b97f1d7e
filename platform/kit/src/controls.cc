#include "hdi/core/controls.h"

#include <cstdlib>

#include "pictures.h"

namespace hdi::core {
namespace {

Rect row(const Point& origin, double width, double height) {
  return Rect{origin, {width, height}};
}

}  // namespace

Button::Button(const Point& origin, const std::string& title, double width)
    : Widget("button", row(origin, width, kButtonHeight)) {
  setText(title);
  setStyle(NormalStyle);
}

Button::Button(const Rect& frame, const ImageWithRolloverIDs& images) : Widget("button", frame) {
  setStyle(NormalStyle);
  setImages(images);
}

void Button::setImages(const ImageWithRolloverIDs& images) {
  setString("images", images.text());
  setString("rolloverImages", images.rollover.text());
  internal::showPicture(handle(), images);
}

ImageIDs Button::images() const {
  ImageIDs set;
  const std::string text = string("images");
  size_t position = 0;
  for (int& id : set.ids) {
    if (position > text.size()) break;
    id = std::atoi(text.c_str() + position);
    const size_t comma = text.find(',', position);
    position = comma == std::string::npos ? text.size() + 1 : comma + 1;
  }
  return set;
}

Label::Label(const Point& origin, const std::string& text, double width)
    : Widget("label", row(origin, width, kLabelHeight)) {
  setText(text);
}

Label::Label(const Rect& frame, const ImageIDs& images) : Widget("label", frame) {
  setString("images", images.text());
  internal::showPicture(handle(), images);
}

Checkbox::Checkbox(const Point& origin, const std::string& title, double width, State state)
    : Widget("checkbox", row(origin, width, kCheckboxHeight)) {
  setText(title);
  setState(state);
}

TextField::TextField(const Point& origin, const std::string& text, double width, bool password)
    : Widget("textfield", row(origin, width, kTextFieldHeight)) {
  setNumber("password", password);
  setText(text);
}

TextView::TextView(const Rect& frame, const std::string& text, bool editable)
    : Widget("textview", frame) {
  setNumber("editable", editable);
  setText(text);
}

WebView::WebView(const Rect& frame)
    : Widget("webview", frame), history_(std::make_shared<History>()) {}

void WebView::show(const History& history) {
  setText(history.current ? history.pages[history.current - 1] : std::string());
}

void WebView::setURL(const std::string& url) {
  if (!history_) return;
  history_->pages.resize(history_->current);
  history_->pages.push_back(url);
  history_->current = history_->pages.size();
  show(*history_);
}

std::string WebView::url() const {
  return text();
}

void WebView::reload() {
  if (history_ && history_->current) setNumber("reloads", number("reloads") + 1);
}

void WebView::goBack() {
  if (!history_ || history_->current <= 1) return;
  --history_->current;
  show(*history_);
}

void WebView::goForward() {
  if (!history_ || history_->current >= history_->pages.size()) return;
  ++history_->current;
  show(*history_);
}

}  // namespace hdi::core
