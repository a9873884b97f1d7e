/*
 * Builds the standard controls as desktop widgets with fixed row heights, keeping their state in
 * the widget's keyed properties. Picture sets are stored as "n,n,..." text and also handed to
 * showPicture, and images() parses that text back. A web view keeps its own history in properties:
 * "page<n>" holds each address, "pages" the count and "current" the shown position, where 0 means
 * no page.
 */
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

// Reads the numbers back from the stored text, and numbers missing at the end stay 0. So "3,0,7"
// gives 3, 0, 7 and seven zeros, and empty text gives all zeros.
ImageIDs Button::images() const {
  ImageIDs set;
  const std::string text = string("images");
  size_t position = 0;
  for (int& id : set.ids) {
    if (position > text.size()) break;
    id = std::atoi(text.c_str() + position);
    const size_t comma = text.find(',', position);
    // Without another comma, position moves past the end so the next round stops.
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

Label::Label(const Rect& frame, const ImageWithRolloverIDs& images) : Widget("label", frame) {
  setString("images", images.text());
  setString("rolloverImages", images.rollover.text());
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
  setJustification(LeftJustify);
  setText(text);
}

TextView::TextView(const Rect& frame, const std::string& text, bool editable)
    : Widget("textview", frame) {
  setNumber("editable", editable);
  setText(text);
}

WebView::WebView(const Rect& frame) : Widget("webview", frame) {}

namespace {

std::string pageKey(int position) {
  return "page" + std::to_string(position);
}

}  // namespace

void WebView::showPage(int position) {
  setNumber("current", position);
  // Position 0 shows no text, and any other position shows the address stored for that page.
  setText(position ? string(pageKey(position).c_str()) : std::string());
}

void WebView::setURL(const std::string& url) {
  if (isEmpty()) return;
  // The new address goes right after the shown page, and the page count is set to that position.
  const int position = historyPosition() + 1;
  setString(pageKey(position).c_str(), url);
  setNumber("pages", position);
  showPage(position);
}

void WebView::reload() {
  // Counts a reload only while a page is shown.
  if (historyPosition()) setNumber("reloads", number("reloads") + 1);
}

void WebView::goBack() {
  if (historyPosition() > 1) showPage(historyPosition() - 1);
}

void WebView::goForward() {
  if (historyPosition() < historyLength()) showPage(historyPosition() + 1);
}

}  // namespace hdi::core
