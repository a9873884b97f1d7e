// The desktop the scripted user sees: windows (dialogs, panels) holding widgets, each a bag of
// named properties. It reports what a person would see to the transcript.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "transcript.h"

namespace host {

class Desktop {
 public:
  struct Object {
    uint64_t id = 0;
    bool window = false;
    std::string kind;
    int owner = 0;        // the module that made it
    uint64_t parent = 0;  // a widget's window
    std::vector<uint64_t> children;
    std::map<std::string, std::string> texts;
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> bytes;

    std::string text(const std::string& key) const;
    double number(const std::string& key) const;
  };
  // Sends a user action to the module that owns the object.
  using EventSink = std::function<void(const Object& object, const std::string& event)>;

  explicit Desktop(Transcript& transcript) : transcript_(transcript) {}

  void setEventSink(EventSink sink) { sink_ = std::move(sink); }
  // Panels appear shown as soon as they are made (a host that restores its workspace).
  void setPanelsOpenAtCreation(bool open) { panelsOpenAtCreation_ = open; }

  uint64_t createWindow(const std::string& kind, const std::string& title, double width,
                        double height, int owner);
  uint64_t createWidget(const std::string& kind, int owner);
  void addWidget(uint64_t window, uint64_t widget);
  void destroy(uint64_t id);
  // Removes every object of one module (it is being unloaded).
  void destroyOwner(int owner);

  Object* find(uint64_t id);
  const Object* find(uint64_t id) const;
  // A plug-in's text for a field being edited also becomes the text the edit began with, so
  // that the field's owner never hears of a change of its own as the user's.
  void setText(uint64_t id, const std::string& key, const std::string& value);
  void setNumber(uint64_t id, const std::string& key, double value);
  void setBytes(uint64_t id, const std::string& key, std::string bytes);

  // Script lookups: a window by title or kind (the topmost modal window first), or by
  // "KIND:TITLE" (panel, modal or floating) when windows share a title; a widget in it by name,
  // caption or tooltip, by its place "#N" (1 for the first widget added), or else the first
  // widget of that kind ("textfield").
  Object* findWindow(const std::string& name);
  Object* findWidget(const Object& window, const std::string& name);
  // The widget a label captions (Label::setLabelFor), where typing into the label goes; the
  // widget itself otherwise.
  Object* captioned(Object& widget);
  // Runs a user action on a widget; false (with a reason) when a person could not do it.
  bool act(Object& widget, const std::string& event, std::string& error);
  // Whether a person could act on the widget now; false with the reason when not.
  bool canAct(const Object& widget, std::string& error) const;
  // Hides a shown panel through the host's own panel control and tells its owner ("closed");
  // false (with a reason) when a person could not do it.
  bool closePanel(Object& panel, std::string& error);

  // A widget's text as the screen shows it (a password field masks it).
  static std::string shownText(const Object& widget);

  // The lines of `show WINDOW`.
  std::vector<std::string> describe(const Object& window) const;
  // The lines of `show panels`: every panel with whether it is shown.
  std::vector<std::string> describePanels() const;

  std::vector<uint64_t> windows() const;
  // Modal windows, innermost last.
  std::vector<uint64_t>& modalStack() { return modal_; }
  bool isModalOpen(uint64_t window) const;
  void endModal(uint64_t window, int32_t result);
  int32_t modalResult(uint64_t window) const;
  bool focusIsWithHost() const { return focused_ == 0; }
  // The widget that has the keyboard focus, or 0 when the host's document window has it.
  uint64_t focusedWidget() const { return focused_; }
  void returnFocusToHost() { focused_ = 0; }
  // The host takes the keyboard focus for a command of its own, a modal dialog or a click on
  // another widget. A field being edited loses it as it would to a person's click elsewhere: the
  // edit ends, and the field's owner hears "changed" when the text is not the one the edit began
  // with.
  void takeFocus();

  // The text a field held when the first key of the edit in progress came.
  static constexpr char kTextBeforeEdit[] = "textBeforeEdit";

 private:
  void reportVisibility(const Object& window, bool visible);

  Transcript& transcript_;
  EventSink sink_;
  uint64_t nextId_ = 1;
  std::map<uint64_t, Object> objects_;
  std::vector<uint64_t> order_;  // windows in creation order
  std::vector<uint64_t> modal_;
  std::map<uint64_t, int32_t> results_;
  uint64_t focused_ = 0;
  bool panelsOpenAtCreation_ = false;
};

}  // namespace host
