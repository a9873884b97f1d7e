// The framework's controls: buttons, labels, check boxes, text fields and views, web views.
// Handles held by value (see widget.h). Standard heights: button 22, label 16, check box 18,
// text field 22 points.
#pragma once

#include <string>

#include "hdi/core/image_ids.h"
#include "hdi/core/widget.h"

namespace hdi::core {

inline constexpr double kButtonHeight = 22;
inline constexpr double kLabelHeight = 16;
inline constexpr double kCheckboxHeight = 18;
inline constexpr double kTextFieldHeight = 22;

class Button : public Widget {
 public:
  enum Style { CancelStyle = 10, DefaultStyle = 20, NormalStyle = 30 };

  Button() = default;
  // A push button of the standard height.
  Button(const Point& origin, const std::string& title, double width);
  // An image button of exactly that frame.
  Button(const Rect& frame, const ImageWithRolloverIDs& images);

  void setStyle(int style) { setNumber("style", style); }
  int style() const { return int(number("style")); }
  void setImages(const ImageWithRolloverIDs& images);
  ImageIDs images() const;
  void setClickCallback(const Callback& callback) { setEventCallback("click", callback); }
  void setDoubleClickCallback(const Callback& callback) {
    setEventCallback("doubleclick", callback);
  }
};

class Label : public Widget {
 public:
  Label() = default;
  Label(const Point& origin, const std::string& text, double width);
  // An image label.
  Label(const Rect& frame, const ImageIDs& images);
  // An image label with a second set shown while the pointer rests on it.
  Label(const Rect& frame, const ImageWithRolloverIDs& images);

  void setBold(bool bold) { setNumber("bold", bold); }
  bool bold() const { return number("bold") != 0; }
  // The label captions `widget`.
  void setLabelFor(const Widget& widget) { setNumber("labelFor", double(widget.handle())); }
  void setClickCallback(const Callback& callback) { setEventCallback("click", callback); }
  void setDoubleClickCallback(const Callback& callback) {
    setEventCallback("doubleclick", callback);
  }
};

class Checkbox : public Widget {
 public:
  enum State { Unchecked = 0, Checked = 1, Mixed = 2 };

  Checkbox() = default;
  Checkbox(const Point& origin, const std::string& title, double width, State state = Unchecked);

  State state() const { return State(int(number("checked"))); }
  void setState(State state) { setNumber("checked", state); }
  bool checked() const { return state() == Checked; }
  void setChecked(bool checked) { setState(checked ? Checked : Unchecked); }
  void setClickCallback(const Callback& callback) { setEventCallback("click", callback); }
};

class TextField : public Widget {
 public:
  // The framework's codes; a new field is left-justified.
  enum Justification { LeftJustify = 10, CenterJustify = 20, RightJustify = 30 };

  TextField() = default;
  // A single-line field; a password-style one masks the characters it shows.
  TextField(const Point& origin, const std::string& text, double width, bool password = false);

  // Runs when editing ends with a changed text.
  void setValueChangedCallback(const Callback& callback) { setEventCallback("changed", callback); }
  // Runs on each character typed while editing.
  void setValueChangingCallback(const Callback& callback) {
    setEventCallback("changing", callback);
  }
  // The character typed for the change being reported (UTF-8); empty until a key has been
  // typed, and for a change that no key made (a paste).
  std::string lastTypedText() const { return string("lastTyped"); }
  void setJustification(Justification justification) { setNumber("justification", justification); }
  Justification justification() const { return Justification(int(number("justification"))); }
  bool isPassword() const { return number("password") != 0; }
};

class TextView : public Widget {
 public:
  TextView() = default;
  // A multi-line view; an editable one scrolls and the user may change its text.
  TextView(const Rect& frame, const std::string& text, bool editable);
};

// An embedded web view with its own history of pages. The stand-in shows the address only.
// The history lives with the desktop object, so every handle on the view shares it.
class WebView : public Widget {
 public:
  WebView() = default;
  explicit WebView(const Rect& frame);

  // Navigates there: the page follows the current one in the history, and the pages that
  // were ahead of the current one are dropped.
  void setURL(const std::string& url);
  // The address of the page shown; empty for a blank view.
  std::string url() const { return text(); }
  void reload();
  // One step back or forward in the history when there is one; otherwise nothing.
  void goBack();
  void goForward();

  // Pages in the history, and the position of the page shown (1 for the first, 0 when blank).
  int historyLength() const { return int(number("pages")); }
  int historyPosition() const { return int(number("current")); }

 private:
  void showPage(int position);
};

}  // namespace hdi::core
