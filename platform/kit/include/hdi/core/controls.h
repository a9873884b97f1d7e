// The framework's controls: buttons, labels, check boxes, text fields and views, web views.
// Handles held by value (see widget.h). Standard heights: button 22, label 16, check box 18,
// text field 22 points.
#pragma once

#include <memory>
#include <string>
#include <vector>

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
  enum Justification { LeftJustify = 0, CenterJustify = 1, RightJustify = 2 };

  TextField() = default;
  // A single-line field; a password-style one masks the characters it shows.
  TextField(const Point& origin, const std::string& text, double width, bool password = false);

  // Runs when editing ends with a changed text.
  void setValueChangedCallback(const Callback& callback) { setEventCallback("changed", callback); }
  // Runs on each character typed while editing.
  void setValueChangingCallback(const Callback& callback) {
    setEventCallback("changing", callback);
  }
  // The character most recently typed (UTF-8); empty until a key has been typed.
  std::string lastTypedText() const { return string("lastTyped"); }
  void setJustification(Justification justification) { setNumber("justification", justification); }
  bool isPassword() const { return number("password") != 0; }
};

class TextView : public Widget {
 public:
  TextView() = default;
  // A multi-line view; an editable one scrolls and the user may change its text.
  TextView(const Rect& frame, const std::string& text, bool editable);
};

// An embedded web view with its own history. The stand-in shows the address only.
class WebView : public Widget {
 public:
  WebView() = default;
  explicit WebView(const Rect& frame);

  void setURL(const std::string& url);
  std::string url() const;
  void reload();
  void goBack();
  void goForward();
  int reloadCount() const { return int(number("reloads")); }

 private:
  struct History {
    std::vector<std::string> pages;
    size_t current = 0;  // index + 1 into pages; 0 for a blank view
  };
  void show(const History& history);
  std::shared_ptr<History> history_;
};

}  // namespace hdi::core
