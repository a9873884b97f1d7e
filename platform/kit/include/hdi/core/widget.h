// Widgets and windows on the host's desktop. Every class here is a handle held by value: a
// default-constructed one is empty and every operation on it does nothing; copies share the
// same desktop object. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hdi/core/callback.h"
#include "hdi/core/geometry.h"

namespace hdi::core {

// One object of the desktop suite, shared by the handles that refer to it.
class DesktopObject {
 public:
  DesktopObject() = default;

  bool isEmpty() const { return handle() == 0; }
  uint64_t handle() const { return id_ ? *id_ : 0; }

  // Makes this handle refer to the same object as `other`.
  void assign(const DesktopObject& other) { id_ = other.id_; }

 protected:
  explicit DesktopObject(uint64_t handle);

  void setString(const char* key, const std::string& value) const;
  std::string string(const char* key) const;
  void setNumber(const char* key, double value) const;
  double number(const char* key) const;
  void setBytes(const char* key, const void* data, std::size_t size) const;
  // The dispatcher keeps a clone and runs it when the host reports `event` on this object.
  void setEventCallback(const char* event, const Callback& callback) const;
  // Removes the desktop object and forgets its handlers; every handle becomes empty.
  void destroyObject();

 private:
  std::shared_ptr<uint64_t> id_;
};

class Widget : public DesktopObject {
 public:
  Widget() = default;
  virtual ~Widget() = default;

  std::string text() const { return string("text"); }
  void setText(const std::string& text) { setString("text", text); }
  std::string tooltip() const { return string("tooltip"); }
  void setTooltip(const std::string& tip) { setString("tooltip", tip); }

  Rect frame() const;
  void setFrame(const Rect& frame);
  void setOrigin(const Point& origin);
  void setSize(const Size& size);
  void setWidth(double width) { setNumber("width", width); }
  void setHeight(double height) { setNumber("height", height); }

  bool enabled() const { return !isEmpty() && number("enabled") != 0; }
  void setEnabled(bool enabled) { setNumber("enabled", enabled); }
  bool visible() const { return !isEmpty() && number("visible") != 0; }
  void setVisible(bool visible) { setNumber("visible", visible); }

  // A name the desktop knows the widget by (scripts click it by name, caption or tooltip).
  void setName(const std::string& name) { setString("name", name); }

  // Gives this widget the keyboard focus.
  void focus() { setNumber("focused", 1); }
  // Whether this widget has the keyboard focus (a field being edited has it).
  bool hasFocus() const { return !isEmpty() && number("focused") != 0; }
  void destroy() { destroyObject(); }

  // Gives the keyboard focus back to the host's document window.
  static void returnFocusToHost();

 protected:
  // A new widget of the desktop suite's `kind`, enabled and visible, not yet in a window.
  Widget(const char* kind, const Rect& frame);
};

// The base of dialogs and panels.
class Window : public DesktopObject {
 public:
  Window() = default;
  virtual ~Window() = default;

  // Widgets appear in the order added.
  bool addWidget(const Widget& widget);

  std::string title() const { return string("title"); }
  void setTitle(const std::string& title) { setString("title", title); }
  Rect frame() const;
  void setSize(const Size& size);

  void show() { setNumber("visible", 1); }
  void hide() { setNumber("visible", 0); }
  bool isVisible() const { return !isEmpty() && number("visible") != 0; }
  void setVisible(bool visible) { setNumber("visible", visible); }
  void destroy() { destroyObject(); }

 protected:
  // A new hidden window of the desktop suite's `kind`.
  Window(const char* kind, const std::string& title, const Size& size);
};

}  // namespace hdi::core
