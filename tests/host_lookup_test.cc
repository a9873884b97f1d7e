// How scripts name windows and widgets on the host's desktop: windows that share a title told
// apart by kind, widgets by kind, typing into the field a label captions, and a click on a
// check box toggling it as a person's click does.
#include <gtest/gtest.h>

#include "hdi/core/controls.h"
#include "hdi/core/dialogs.h"
#include "support/linked_host.h"

namespace {

using testing_support::HostHome;
using testing_support::LinkedHost;

TEST(HostLookup, WindowsThatShareATitleAreToldApartByKind) {
  // The product's message dialog and its panel are both titled "Typecask".
  LinkedHost app{{.home = HostHome::Temporary}};
  auto& desktop = app.host().desktop;
  const struct {
    const char* name;
    const char* kind;  // null: no window
  } cases[] = {
      {"Typecask", "panel"},       {"panel:Typecask", "panel"},   {"floating:Typecask", "floating"},
      {"modal:Typecask", nullptr}, {"floating:Nowhere", nullptr}, {"window:Typecask", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* window = desktop.findWindow(c.name);
    if (!c.kind) {
      EXPECT_EQ(window, nullptr);
      continue;
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->kind, c.kind);
    EXPECT_EQ(window->text("title"), "Typecask");
  }
}

struct Form {
  hdi::core::FloatingDialog dialog{"Form", {200, 100}};
  hdi::core::Button textfieldButton{{10, 10}, "textfield", 80};
  hdi::core::Label caption{{10, 40}, "Name:", 40};
  hdi::core::TextField field{{60, 40}, "", 100};
  hdi::core::Label loose{{10, 70}, "Loose:", 40};
  hdi::core::Checkbox box{{100, 70}, "Box", 60};
  hdi::core::Checkbox greyed{{160, 70}, "Greyed", 60};
  hdi::core::FloatingDialog other{"Other", {100, 50}};
  hdi::core::TextField elsewhere{{0, 0}, "", 50};

  Form() {
    for (const hdi::core::Widget* w : std::initializer_list<const hdi::core::Widget*>{
             &textfieldButton, &caption, &field, &loose, &box, &greyed})
      dialog.addWidget(*w);
    other.addWidget(elsewhere);
    caption.setLabelFor(field);
    loose.setLabelFor(elsewhere);  // a field of another window is not this label's to type in
    greyed.setEnabled(false);
    dialog.show();
  }
};

TEST(HostLookup, WidgetsByKindAndTypingThroughACaption) {
  LinkedHost app{{.home = HostHome::Temporary}};
  Form form;
  auto& desktop = app.host().desktop;
  const auto* window = desktop.findWindow("Form");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(desktop.findWidget(*window, "textfield")->id, form.textfieldButton.handle())
      << "a caption comes before a kind";
  EXPECT_EQ(desktop.findWidget(*window, "checkbox")->id, form.box.handle()) << "the first one";
  EXPECT_EQ(desktop.findWidget(*window, "webview"), nullptr);

  std::string error;
  ASSERT_TRUE(app.run("type Form Name: Ada\n", &error)) << error;
  EXPECT_EQ(form.field.text(), "Ada");
  EXPECT_EQ(form.caption.text(), "Name:");
  ASSERT_TRUE(app.run("key Form Name: !\n", &error)) << error;
  EXPECT_EQ(form.field.text(), "Ada!");
  // Backspace, quoted or not.
  ASSERT_TRUE(app.run("key Form Name: \"\\b\"\nkey Form Name: \\b\n", &error)) << error;
  EXPECT_EQ(form.field.text(), "Ad");
  ASSERT_TRUE(app.run("type Form Loose: x\n", &error)) << error;
  EXPECT_EQ(form.elsewhere.text(), "");
  EXPECT_EQ(form.loose.text(), "x") << "typed into the label itself";
}

TEST(HostLookup, AClickTogglesACheckBoxUnlessAPersonCouldNotClickIt) {
  LinkedHost app{{.home = HostHome::Temporary}};
  Form form;
  std::string error;
  ASSERT_TRUE(app.run("click Form Box\n", &error)) << error;
  EXPECT_TRUE(form.box.checked());
  ASSERT_TRUE(app.run("click Form Box\n", &error)) << error;
  EXPECT_FALSE(form.box.checked());
  EXPECT_FALSE(app.run("click Form Greyed\n", &error));
  EXPECT_EQ(error, "test:1: the widget is disabled");
  EXPECT_FALSE(form.greyed.checked());
}

}  // namespace
