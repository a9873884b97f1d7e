// What the host lets a session do and what it shows, held to what a person at the real host
// could do and would see: a modal dialog holds the menus, the documents and the panels' flyouts,
// typed text that changes nothing sends nothing, plug-ins go in the reverse of their load order
// with every menu item they take along shown, and each plug-in is listed under the name it gave
// itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/panel_documents.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Lines = std::vector<std::string>;

constexpr char kOpenAbout[] = "menu \"About Tessery Plugins\" \"Typecask...\"\n";

TEST(HostRules, AModalDialogHoldsTheMenusTheDocumentsAndTheFlyouts) {
  TemporaryHome home;
  const std::string first = scriptQuoted((home.path() / "First.aidoc").string());
  const std::string other = scriptQuoted((home.path() / "Other.aidoc").string());
  const std::string commands[] = {
      // A second About box over the first, or the panel from under it.
      kOpenAbout,
      "menu \"Tool Palettes\" Typecask\n",
      "open " + first + "\n",
      "new " + other + "\n",
      "switch 1\n",
      "close\n",
      "save\n",
      "save-as " + other + "\n",
      // The panel's flyout, as any control of a window under the dialog.
      "flyout Typecask useFreeMode\n",
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command);
    const SessionResult result = runSession("option open-panels on\nstart\nnew " + first + "\n" +
                                            kOpenAbout + command + "quit\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errorOutput.find(":5: a modal dialog is open"), std::string::npos)
        << result.errorOutput;
    EXPECT_EQ(result.linesStartingWith({"dialog: About Typecask"}).size(), 1u) << result.output;
    EXPECT_FALSE(fs::exists(home.path() / "First.aidoc"));
    EXPECT_FALSE(fs::exists(home.path() / "Other.aidoc"));
  }
}

TEST(HostRules, TypingTheTextAFieldHoldsChangesNothing) {
  TemporaryHome home;
  const PanelDocuments documents(home.path() / "work");
  // The panel's password field rebuilds the archive of the document on a change.
  const std::string password = "type Typecask Password: pw\ndocuments\n";
  const SessionResult result =
      runSession("start\nmenu \"Tool Palettes\" Typecask\n" + openCommand(documents.plain) +
                 password + "save\n" + password + "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.linesStartingWith({"document:"}),
            (Lines{"document: 1 Plain.aidoc current modified", "document: 1 Plain.aidoc current"}));
}

// Typecask and MakerSibling, which loads first and owns the maker's shared menu group.
class WithSibling : public ::testing::Test {
 protected:
  WithSibling() {
    fs::create_directories(plugins);
    fs::create_symlink(fs::path(TYPECASK_PLUGINS_DIR) / "Typecask.so", plugins / "Typecask.so");
    fs::create_symlink(fs::path(TYPECASK_TEST_PLUGINS_DIR) / "MakerSibling.so",
                       plugins / "MakerSibling.so");
  }
  SessionResult run(const std::string& script) {
    return runSession("option plugins " + scriptQuoted(plugins.string()) + "\n" + script);
  }

  TemporaryHome home;
  const fs::path plugins = home.path() / "plugins";
};

TEST_F(WithSibling, PluginsGoInTheReverseOfTheirLoadOrderAndEveryItemGoneIsShown) {
  const SessionResult result = run("start\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  // The sibling's group outlives Typecask, whose entries in it and in its own About group go
  // each with a line of their own.
  EXPECT_EQ(result.linesStartingWith({"menu: removed"}),
            (Lines{
                "menu: removed About > About Tessery Plugins > Typecask...",
                "menu: removed group About > About Tessery Plugins",
                "menu: removed Tool Palettes > Typecask",
                "menu: removed Type Utilities > Extract Typecask Archive...",
                "menu: removed Preferences > Tessery Plugins > Typecask...",
                "menu: removed Preferences > Tessery Plugins > Sibling...",
                "menu: removed group Preferences > Tessery Plugins",
            }));
}

TEST_F(WithSibling, EachPluginIsListedUnderTheNameItGaveItself) {
  const SessionResult result = run("option trace-suites on\nstart\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.linesStartingWith({"plugin:"}),
            (Lines{
                "plugin: started MakerSibling.so \"MakerSibling\"",
                "plugin: started Typecask.so \"Typecask Plugin\"",
                "plugin: shut down Typecask.so \"Typecask Plugin\"",
                "plugin: shut down MakerSibling.so \"MakerSibling\"",
            }));
}

}  // namespace
