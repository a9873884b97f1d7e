// Dialogs and panels. Handles held by value (see widget.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hdi/core/callback.h"
#include "hdi/core/image_ids.h"
#include "hdi/core/widget.h"

namespace hdi::core {

// A modeless dialog, hidden until shown.
class FloatingDialog : public Window {
 public:
  FloatingDialog() = default;
  FloatingDialog(const std::string& title, const Size& size) : Window("floating", title, size) {}
};

// A modal dialog. Its optional OK and Cancel buttons are the framework's own, below the
// content: a click runs the button's callback first, then closes the dialog when asked to.
class ModalDialog : public Window {
 public:
  struct ButtonOptions {
    ButtonOptions() = default;
    // An empty caption gives the framework's standard caption.
    ButtonOptions(bool shown, const Callback& callback, bool closesDialog,
                  const std::string& caption = std::string());

    bool shown = false;
    std::shared_ptr<Callback> callback;
    bool closesDialog = true;
    std::string caption;
  };
  enum Result { Closed = 0, ClosedByOK = 1, ClosedByCancel = 2 };

  ModalDialog() = default;
  ModalDialog(const std::string& title, const Size& contentSize);
  ModalDialog(const std::string& title, const Size& contentSize, const ButtonOptions& ok,
              const ButtonOptions& cancel);

  // Widgets appear in the order added; the framework's OK and Cancel buttons move down to stay
  // below a widget that reaches past the content.
  bool addWidget(const Widget& widget);
  // Runs the dialog modally; returns how it was closed.
  Result show();
  // Ends the modal run when the dialog is shown; otherwise nothing.
  void close();

 private:
  void addFrameworkButton(const char* name, const ButtonOptions& options, Result result, double x,
                          double y);
};

// One entry of a pop-up or flyout menu.
class PopupEntry {
 public:
  PopupEntry() = default;
  PopupEntry(const std::string& id, const std::string& value) : id_(id), value_(value) {}

  const std::string& id() const { return id_; }
  const std::string& value() const { return value_; }
  void setValue(const std::string& value) { value_ = value; }

 private:
  std::string id_;
  std::string value_;
};

// A panel's flyout menu. `entries` hands out the entries themselves, so a changed text shows
// after `update`.
class Flyout {
 public:
  Flyout();

  void appendEntry(const PopupEntry& entry);
  std::vector<PopupEntry*> entries() const;
  void setCallback(const Callback& callback);
  // The id of the entry being chosen, inside the callback.
  std::string currentEntryID() const;
  // Brings the host's flyout menu up to date.
  void update();

 private:
  friend class Panel;
  struct State;
  std::shared_ptr<State> state_;
};

// A docked host panel.
class Panel : public Window {
 public:
  Panel() = default;
  Panel(const std::string& title, const Size& size, bool horizontallyResizable,
        bool verticallyResizable, const ImageIDs& icon);

  // The panel keeps a copy of the flyout.
  void setFlyout(const Flyout& flyout);
  // The panel's flyout, or null when it has none.
  Flyout* flyout() const;
  void setResizeCallback(const Callback& callback) { setEventCallback("resize", callback); }
  void setMinimumSize(const Size& size);
  // Removes the panel with its flyout; every handle becomes empty.
  void destroy();
};

}  // namespace hdi::core
