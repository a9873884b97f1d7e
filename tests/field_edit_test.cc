// How the stand-in host ends a field's edit, as a person's host does: whatever takes the keyboard
// focus from the field (a click on another widget, typing into another field, a flyout choice, a
// menu command, closing the panel) ends the edit before it acts, and the field's owner hears "value
// changed" when the text differs from the one the edit began with; a text the owner sets during the
// edit is no change of the user's. A probe panel of the product's module holds two fields, a
// button, a check box and a flyout, each of which logs what its owner hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hdi/core/controls.h"
#include "hdi/core/dialogs.h"
#include "support/linked_host.h"

namespace {

using namespace testing_support;
using hdi::core::Point;

class Probe {
 public:
  void make() {
    panel.assign(hdi::core::Panel("Probe", hdi::core::Size{200, 100}, false, false, {}));
    field.assign(hdi::core::TextField(Point{6, 6}, "begun", 120));
    field.setValueChangedCallback(Callback(this, &Probe::onChanged));
    panel.addWidget(field);
    button.assign(hdi::core::Button(Point{6, 36}, "Go", 60));
    button.setClickCallback(Callback(this, &Probe::onClick));
    panel.addWidget(button);
    box.assign(hdi::core::Checkbox(Point{6, 66}, "Box", 60));
    box.setClickCallback(Callback(this, &Probe::onClick));
    panel.addWidget(box);
    other.assign(hdi::core::TextField(Point{80, 36}, "", 100));
    other.setTooltip("Other");
    other.setValueChangedCallback(Callback(this, &Probe::onOtherChanged));
    panel.addWidget(other);
    hdi::core::Flyout flyout;
    flyout.appendEntry(hdi::core::PopupEntry("entry", "Entry"));
    flyout.setCallback(Callback(this, &Probe::onFlyout));
    panel.setFlyout(flyout);
    panel.setVisible(true);
  }

  void onChanged() {
    heard.push_back("changed " + field.text());
    if (destroyOnChange) panel.destroy();
  }
  void onOtherChanged() { heard.push_back("other changed " + other.text()); }
  void onClick() { heard.push_back("click, field " + field.text()); }
  void onFlyout() { heard.push_back("flyout, field " + field.text()); }

  hdi::core::Panel panel;
  hdi::core::TextField field;
  hdi::core::Button button;
  hdi::core::Checkbox box;
  hdi::core::TextField other;
  std::vector<std::string> heard;
  // The owner takes its panel away as it hears of the edit, as a plug-in may.
  bool destroyOnChange = false;

 private:
  using Callback = hdi::core::__Callback<Probe>;
};

class FieldEdit : public ::testing::Test {
 protected:
  FieldEdit() {
    app.host().runAsModule(module(), [this] { probe.make(); });
  }
  ~FieldEdit() override {
    app.host().runAsModule(module(), [this] { probe.panel.destroy(); });
  }

  int module() { return app.host().modules().front().id; }
  // The owner sets the field's text, as a refresh of its panel does.
  void ownerSets(const std::string& text) {
    app.host().runAsModule(module(), [&] { probe.field.setText(text); });
  }

  LinkedHost app{{.home = HostHome::Temporary}};
  Probe probe;
};

TEST_F(FieldEdit, WhatTakesTheFocusEndsTheEditBeforeItActs) {
  const struct {
    const char* what;
    std::string command;
    std::vector<std::string> heard;
  } cases[] = {
      {"a click on a button", "click Probe Go", {"changed begunx", "click, field begunx"}},
      {"a double click", "doubleclick Probe Go", {"changed begunx"}},
      {"a click on a check box", "click Probe Box", {"changed begunx", "click, field begunx"}},
      {"check", "check Probe Box", {"changed begunx", "click, field begunx"}},
      {"a flyout choice", "flyout Probe entry", {"changed begunx", "flyout, field begunx"}},
      {"a menu command", "menu \"Tool Palettes\" Typecask", {"changed begunx"}},
      {"typing into another field", "key Probe Other y", {"changed begunx"}},
      {"a paste into another field",
       "type Probe Other pasted",
       {"changed begunx", "other changed pasted"}},
      {"closing the panel", "close-panel Probe", {"changed begunx"}},
      // Typing on, or a click into the field itself, is no click elsewhere.
      {"another key", "key Probe textfield y", {}},
      {"a click in the field itself", "click Probe textfield", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ownerSets("begun");
    probe.heard.clear();
    app.run("key Probe textfield x\n" + c.command + "\n");
    EXPECT_EQ(probe.heard, c.heard);
    app.host().desktop.takeFocus();
    app.host().runAsModule(module(), [this] { probe.panel.setVisible(true); });
  }
}

TEST_F(FieldEdit, AWidgetGoneAsTheEditEndedIsAnError) {
  const struct {
    const char* what;
    std::string command;
    std::string error;
  } cases[] = {
      {"a click", "click Probe Go", "the widget went away as the edit in progress ended"},
      {"a flyout choice", "flyout Probe entry",
       "the widget went away as the edit in progress ended"},
      {"typing into another field", "key Probe Other y",
       "the widget went away as the edit in progress ended"},
      {"closing the panel", "close-panel Probe",
       "the panel went away as the edit in progress ended"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.host().runAsModule(module(), [this] { probe.make(); });
    probe.destroyOnChange = true;
    probe.heard.clear();
    app.run("key Probe textfield x\n");
    std::string error;
    EXPECT_FALSE(app.run(c.command + "\n", &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(probe.heard, std::vector<std::string>{"changed begunx"});
    probe.destroyOnChange = false;
  }
}

TEST_F(FieldEdit, ATextTheOwnerSetsDuringAnEditIsWhereTheEditBegan) {
  const struct {
    const char* what;
    std::string after;  // keys typed after the owner set "set"
    std::vector<std::string> heard;
  } cases[] = {
      {"nothing typed after it", "", {}},
      {"typed on after it", "key Probe textfield y\n", {"changed sety"}},
      // Typed back to the text the edit began with, which is no longer its start.
      {"typed back to the first text",
       "key Probe textfield \\b\nkey Probe textfield \\b\nkey Probe textfield \\b\n"
       "key Probe textfield a\n",
       {"changed a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ownerSets("a");
    app.run("key Probe textfield x\n");
    ownerSets("set");
    probe.heard.clear();
    app.run(c.after + "menu \"Tool Palettes\" Typecask\n");
    EXPECT_EQ(probe.heard, c.heard);
  }
}

}  // namespace
