// The panel's controls in a host in this process, so the preferences file and the document's
// record can be read between two clicks: what each control writes at once, and where.
#include <gtest/gtest.h>

#include <cstring>

#include "base/globals.h"
#include "base/machine_identifier.h"
#include "plugin/plugin.h"
#include "sdk/ai_document_suite.h"
#include "support/documents.h"
#include "support/linked_host.h"
#include "support/panel_documents.h"
#include "support/panel_view.h"
#include "support/prefs_files.h"

namespace {

using namespace testing_support;

// Each run of this line flips the box: run twice in a row, the preferences go from usePasswd true
// back to false.
const char kBox[] = "check Typecask \"Require password to extract font archive\"\n";

// The panel as `show` prints it now.
ShownWindow shownPanel(LinkedHost& app) {
  // Only the lines printed after the mark are joined, so lastShownWindow parses the panel this
  // `show` printed and not one shown earlier in the session.
  app.mark();
  app.run("show Typecask\n");
  std::string text;
  for (const auto& line : app.linesSinceMark()) text += line + "\n";
  return lastShownWindow(text);
}

// Every test starts with the Typecask panel opened from the Tool Palettes menu and a fresh "panel"
// folder of sample documents.
class PanelControls : public ::testing::Test {
 protected:
  PanelControls() : documents(freshFolder("panel")) {
    app.run("menu \"Tool Palettes\" Typecask\n");
  }

  // Reads the preferences file under the process's home on each call, so a test sees what a
  // control wrote at that moment.
  nlohmann::json preferences() { return preferencesUnder(processHome()); }
  // Yields {"none"} when the current document has no record, otherwise the record's entries as
  // strings such as "boolean:true" or "string:...".
  std::vector<std::string> record() {
    return currentRecord(app.host()) ? describeRecord(*currentRecord(app.host()))
                                     : std::vector<std::string>{"none"};
  }
  // The password field is the ninth widget; any other widget count gives "?", so a changed layout
  // fails the comparison instead of reading another widget's text.
  std::string field() {
    const ShownWindow panel = shownPanel(app);
    return panel.widgets.size() == 9 ? panel.widgets[8].text : "?";
  }
  // Needs a current document; with none open this dereferences nothing valid.
  bool modified() { return app.host().documents.current()->modified; }

  // The process home is where preferences() looks for the file the plug-in writes.
  LinkedHost app{{.home = HostHome::Process}};
  PanelDocuments documents;
};

// The preferences start false; the first click writes true, and clicking the "Auto ON" control
// writes false.
TEST_F(PanelControls, TheSwitchWritesThePreferencesAtOnce) {
  ASSERT_EQ(preferences()["TypecaskOn"], false);
  app.run("click Typecask #1\n");
  EXPECT_EQ(preferences()["TypecaskOn"], true);
  app.run("click Typecask \"Auto ON\"\n");
  EXPECT_EQ(preferences()["TypecaskOn"], false);
}

TEST_F(PanelControls, WithoutADocumentTheBoxAndTheFieldWriteThePreferences) {
  app.run(kBox);
  EXPECT_TRUE(theGlobals.passwordRequired);
  EXPECT_EQ(preferences()["usePasswd"], true);
  app.run(kBox);
  EXPECT_EQ(preferences()["usePasswd"], false);

  // Any non-empty text also sets usePasswd to true in the file, without the box being clicked.
  app.run("type Typecask Password: secret\n");
  EXPECT_EQ(preferences()["pWord"], "secret");
  EXPECT_EQ(preferences()["usePasswd"], true) << "any text asks for a password";
  EXPECT_EQ(field(), "") << "no archive of this computer to show it for";

  // The field shows nothing here, so emptying it changes nothing and is heard of by nobody.
  app.run("type Typecask Password: \"\"\n");
  // Both values are still those written before the field was emptied.
  EXPECT_EQ(preferences()["pWord"], "secret");
  EXPECT_EQ(preferences()["usePasswd"], true);
}

// With a document open, the box writes the document's record and not the preferences.
TEST_F(PanelControls, WithADocumentTheBoxRebuildsTheArchiveInstead) {
  app.run(openCommand(documents.plain));
  ASSERT_EQ(record(), std::vector<std::string>{"none"});
  app.run(kBox);
  const auto rebuilt = record();
  // Of the five entries, the test checks the box at [0], the field's text at [1], the font list at
  // [3] and the machine identifier at [4].
  ASSERT_EQ(rebuilt.size(), 5u);
  EXPECT_EQ(rebuilt[0], "boolean:true");
  EXPECT_EQ(rebuilt[1], "string:") << "the field was empty";
  EXPECT_EQ(rebuilt[3], std::string("unicode:") + kDejaVuFontList);
  EXPECT_EQ(rebuilt[4], "string:" + qv::machineIdentifier());
  EXPECT_TRUE(modified());
  EXPECT_EQ(preferences()["usePasswd"], false) << "the preferences keep their value";
}

// "typed ✓" is 7 characters but 9 bytes in UTF-8, so the 7 asterisks below show one mask character
// per character.
TEST_F(PanelControls, WithADocumentTheFieldBecomesTheArchivesPassword) {
  // Written elsewhere without a password, so there is none to guard.
  app.run(openCommand(documents.openElsewhere));

  app.run("type Typecask Password: \"typed \xE2\x9C\x93\"\n");
  const auto typed = record();
  ASSERT_EQ(typed.size(), 5u);
  EXPECT_EQ(typed[0], "boolean:true");
  EXPECT_EQ(typed[1], "string:typed \xE2\x9C\x93");
  EXPECT_EQ(typed[4], "string:" + qv::machineIdentifier());
  EXPECT_EQ(field(), "*******") << "written here now: shown again, masked";
  // The password goes into the record only; the preferences' pWord stays empty.
  EXPECT_EQ(preferences()["pWord"], "");

  // Emptying the field clears both the record's box and its password, and drops the required flag.
  app.run("type Typecask Password: \"\"\n");
  const auto cleared = record();
  ASSERT_EQ(cleared.size(), 5u);
  EXPECT_EQ(cleared[0], "boolean:false");
  EXPECT_EQ(cleared[1], "string:");
  EXPECT_FALSE(theGlobals.passwordRequired);
}

// A wrong or missing answer gives the incorrect-password alert, writes no ZIP and empties the
// field; the right one writes the ZIP next to the document.
TEST_F(PanelControls, ExtractTakesTheFieldOnlyWhenAPasswordIsRequired) {
  const auto zip = documents.elsewhere.parent_path() / "Elsewhere_fonts.zip";
  const std::string saved =
      "alert: Typecask has saved the fonts for this document in the document's folder in a "
      "file named: Elsewhere_fonts.zip";
  app.run(openCommand(documents.elsewhere));
  const auto before = record();
  // Written elsewhere: the field answers. The click ends the edit first, so what was typed
  // answers; nothing typed, nothing does.
  for (const std::string& typed : {std::string("type Typecask Password: \"\"\n"),
                                   std::string("key Typecask Password: typed\n")}) {
    SCOPED_TRACE(typed);
    app.run(typed);
    app.mark();
    app.run("click Typecask \"Extract font archive\"\n");
    EXPECT_EQ(app.linesSinceMark(), std::vector<std::string>{"alert: The password is incorrect."});
    EXPECT_FALSE(std::filesystem::exists(zip));
    EXPECT_EQ(field(), "");
  }
  app.run(std::string("type Typecask Password: \"") + kElsewherePassword + "\"\n");
  app.mark();
  app.run("click Typecask \"Extract font archive\"\n");
  EXPECT_EQ(app.linesSinceMark(), std::vector<std::string>{saved});
  EXPECT_TRUE(std::filesystem::exists(zip));
  EXPECT_EQ(record(), before) << "an answer rebuilds nothing";
  // The field shows one asterisk per byte of the password, as counted by strlen.
  EXPECT_EQ(field(), std::string(std::strlen(kElsewherePassword), '*')) << "answered rightly";

  // No password required: whatever the password is, it is not looked at.
  app.run(openCommand(documents.openElsewhere));
  // Planted before the click: the check at the end shows extract neither used nor cleared it when
  // no password is required.
  theGlobals.password = "left over";
  app.mark();
  app.run("click Typecask \"Extract font archive\"\n");
  EXPECT_EQ(app.linesSinceMark(),
            std::vector<std::string>{"alert: Typecask has saved the fonts for this document in "
                                     "the document's folder in a file named: Open_fonts.zip"});
  EXPECT_EQ(theGlobals.password, "left over");
}

// Every action must hand the focus back to the host, even when it starts from inside the password
// field.
TEST_F(PanelControls, EveryControlHandsTheFocusBackToTheHost) {
  app.run(openCommand(documents.openElsewhere));
  for (const std::string& action : std::vector<std::string>{
           "click Typecask #1", "click Typecask \"Auto ON\"", "doubleclick Typecask #1",
           "doubleclick Typecask \"Auto ON\"", kBox, "type Typecask Password: x",
           "click Typecask \"Update font archive\"", "click Typecask \"Extract font archive\"",
           "answer cancel\nclick Typecask \"Delete font archive\""}) {
    SCOPED_TRACE(action);
    app.plugin().passwordField.focus();
    // Proves focus really left the host first; otherwise every check below would pass without
    // testing anything.
    ASSERT_FALSE(app.host().desktop.focusIsWithHost());
    app.run(action + "\n");
    EXPECT_TRUE(app.host().desktop.focusIsWithHost());
  }
}

// Host commands, document switches and a repeated menu command must each take the focus away from
// the password field.
TEST_F(PanelControls, TheHostTakesTheFocusFromThePanelForItsCommandsAndDialogs) {
  const std::string work = documents.plain.parent_path().string();
  app.run(openCommand(documents.plain) + openCommand(documents.elsewhere));
  for (const std::string& command : std::vector<std::string>{
           openCommand(documents.openElsewhere), openCommand(documents.plain), "switch 2",
           "new " + scriptQuoted(work + "/New.aidoc"), "save",
           "save-as " + scriptQuoted(work + "/Copy.aidoc"), "close",
           "menu \"Tool Palettes\" Typecask\nmenu \"Tool Palettes\" Typecask"}) {
    SCOPED_TRACE(command);
    app.plugin().passwordField.focus();
    ASSERT_FALSE(app.host().desktop.focusIsWithHost());
    app.run(command + "\n");
    EXPECT_TRUE(app.host().desktop.focusIsWithHost());
  }

  // Also a command that leaves the current document as it is.
  app.run(openCommand(documents.plain) + "switch 1\n");
  for (const std::string& command : {openCommand(documents.plain), std::string("switch 1")}) {
    SCOPED_TRACE(command + " of the current document");
    app.plugin().passwordField.focus();
    app.run(command + "\n");
    EXPECT_TRUE(app.host().desktop.focusIsWithHost());
  }

  // A modal dialog takes it as it opens, and the edit in progress there ends first.
  app.run("key Typecask Password: x\n");
  // Pressed keys, but the edit has not ended yet, so the globals must not have heard the text
  // (checked next).
  const std::string typed = app.plugin().passwordField.text();
  ASSERT_NE(theGlobals.password, typed);
  bool focusWithHost = false;
  std::string heard;
  // The original driver is kept and put back after the prompt, so later host runs use it again.
  const auto driver = app.host().modalDriver;
  // Runs as the prompt opens: it records where focus is and what password the globals hold, then
  // ends the dialog with result 0.
  app.host().modalDriver = [&](uint64_t window) {
    focusWithHost = app.host().desktop.focusIsWithHost();
    heard = theGlobals.password;
    app.host().desktop.endModal(window, 0);
  };
  // Runs the prompt as the first loaded module, as if the plug-in itself had opened it.
  app.host().runAsModule(app.host().modules().front().id,
                         [&] { app.plugin().promptForPassword("Please enter the password", ""); });
  app.host().modalDriver = driver;
  EXPECT_TRUE(focusWithHost);
  EXPECT_EQ(heard, typed) << "the field's owner heard of the edit before the dialog came";
}

// Cancel leaves both values empty; a wrong answer is refused but remembered as the last prompt's
// text.
TEST_F(PanelControls, ThePromptsAnswerIsKeptUntilTheSettingsAreReadAgain) {
  const std::string extract = "menu \"Type Utilities\" \"Extract Typecask Archive...\"\n";
  // Written elsewhere: the record's password is not this computer's to know.
  app.run(openCommand(documents.elsewhere) + extract + "click \"Enter a password\" Cancel\n");
  EXPECT_EQ(theGlobals.password, "");
  EXPECT_EQ(app.plugin().lastPromptPassword, "");

  app.run(extract + "type \"Enter a password\" textfield wrong\nclick \"Enter a password\" OK\n");
  EXPECT_EQ(theGlobals.password, "") << "a refused answer changes nothing";
  EXPECT_EQ(app.plugin().lastPromptPassword, "wrong");

  // Opening another document and switching back keeps the remembered answer, while the global
  // password stays empty.
  app.run(openCommand(documents.plain) + "switch 1\n");
  EXPECT_EQ(theGlobals.password, "");
  EXPECT_EQ(app.plugin().lastPromptPassword, "wrong") << "kept in memory for the next prompt";
}

// Only the exact id switches the mode; near misses and an empty id leave the panel at height 114.
TEST_F(PanelControls, OnlyTheFreeModeEntryOfTheFlyoutSwitchesTheMode) {
  host::Desktop::Object* panel = app.host().desktop.findWindow("panel:Typecask");
  ASSERT_NE(panel, nullptr);
  // Sets the chosen entry on the panel, then sends the desktop's flyout event to the panel's owner
  // as the host would.
  const auto choose = [&](const std::string& id) {
    panel->texts["flyoutChosen"] = id;
    app.host().send(panel->owner, kCallerDesktop, kSelectorDesktopEvent, panel->id, "flyout");
  };
  for (const std::string id : {"useFreeModeX", "useFreeMod", "UseFreeMode", ""}) {
    SCOPED_TRACE(id);
    choose(id);
    EXPECT_FALSE(theGlobals.freeModeOn);
    EXPECT_EQ(panel->number("height"), 114);
  }
  choose("useFreeMode");
  EXPECT_TRUE(theGlobals.freeModeOn);
  EXPECT_EQ(panel->number("height"), 60);
  // Once free mode is on, the same entry is relabelled "Use Normal Mode" and the panel shrinks to
  // height 60.
  EXPECT_EQ(panel->text("flyout"), "useFreeMode\tUse Normal Mode\n");
}

}  // namespace

// A host whose documents give no dictionary, or that gives no suite of arrays, so no record can
// be written: a change of the password or the box that no record took goes back, as a refused
// update's does.
AIErr noDictionary(AIDictionaryRef* dictionary) {
  *dictionary = nullptr;
  // Leaves the out-parameter null and reports no document, so every attempt to get a dictionary
  // fails.
  return kAINoDocumentError;
}

// Both hosts lack something a record needs; in each, the typed password and the box must be
// undone.
TEST(PanelControlsWithoutARecord, AChangeNoRecordTookGoesBack) {
  for (const bool arraysGiven : {true, false}) {
    SCOPED_TRACE(arraysGiven ? "no dictionary" : "no suite of arrays");
    // Not started yet, so the suites can be changed before the plug-in acquires them; app.start()
    // follows the changes.
    LinkedHost app{{.start = false, .home = HostHome::Temporary}};
    if (arraysGiven) {
      // Copies the real document suite and swaps only getDictionary, so every other call still
      // works.
      const void* table = nullptr;
      ASSERT_EQ(app.host().suites.acquire(kAIDocumentSuite, kAIDocumentSuiteVersion, &table),
                kSPNoError);
      app.host().suites.release(kAIDocumentSuite, kAIDocumentSuiteVersion);
      // Static: the product's suite pointer outlives this host.
      static AIDocumentSuite documents;
      documents = *static_cast<const AIDocumentSuite*>(table);
      documents.getDictionary = noDictionary;
      app.host().suites.add(kAIDocumentSuite, kAIDocumentSuiteVersion, &documents);
    } else {
      // Registers the array suite with no table, standing for a host that gives none.
      app.host().suites.add(kAIArraySuite, kAIArraySuiteVersion, nullptr);
    }
    ASSERT_TRUE(app.start());
    const PanelDocuments files(freshFolder("no-record"));
    app.run("menu \"Tool Palettes\" Typecask\n" + openCommand(files.plain));

    // The typed password is refused: the global stays empty and no password is required.
    app.run("type Typecask Password: new\n");
    EXPECT_EQ(theGlobals.password, "");
    EXPECT_FALSE(theGlobals.passwordRequired);
    app.run(kBox);
    EXPECT_FALSE(theGlobals.passwordRequired);
    // Widget 6 is the box and widget 8 the field; both must show their state from before the
    // refused changes.
    const ShownWindow panel = shownPanel(app);
    ASSERT_EQ(panel.widgets.size(), 9u);
    EXPECT_FALSE(panel.widgets[6].checked) << "the box";
    EXPECT_EQ(panel.widgets[8].text, "") << "the field";
    // Nothing was written, so the document must not be marked modified.
    EXPECT_FALSE(app.host().documents.current()->modified);
  }
}
