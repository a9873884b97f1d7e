// The product panel in sessions of the real host loading the real module: what it shows for
// each state of the current document, its two layouts and the flyout that switches them, the
// automatic switch, automatic archiving before a save, and the status timer.
#include <gtest/gtest.h>

#include "base/machine_identifier.h"
#include "support/panel_documents.h"
#include "support/panel_view.h"
#include "support/prefs_files.h"
#include "support/session.h"

namespace {

using namespace testing_support;

// The host started with the panel shown.
const char kStart[] =
    "option today 2025-03-07\n"
    "start\n"
    "menu \"Tool Palettes\" Typecask\n";
const char kShow[] = "show panel:Typecask\n";

const char kInitialTip[] =
    "When this icon is visible, fonts have been archived inside of the document";

class PanelSession : public ::testing::Test {
 protected:
  PanelSession() : documents(home.path() / "work") {}

  // Runs the script after kStart and the panel's state that it showed last.
  ShownWindow shownAfter(const std::string& script) {
    const SessionResult result = runSession(kStart + script + kShow + "quit\n");
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    return lastShownWindow(result.output);
  }

  // Back to the first start: no preferences, the documents as written at first.
  void startAfresh() {
    std::filesystem::remove_all(home.path() / ".local/share/Tessery");
    documents = PanelDocuments(home.path() / "work");
  }

  TemporaryHome home;
  PanelDocuments documents;
};

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

TEST_F(PanelSession, ShowsTheStateOfTheCurrentDocument) {
  const std::string plain = openCommand(documents.plain);
  const std::string elsewhere = openCommand(documents.elsewhere);
  // Archived here with a password, saved and opened again: its settings are read anew.
  const std::string archivedHere = plain + "type Typecask Password: pw\nsave\nclose\n" + plain;
  const std::string freeMode = "flyout Typecask useFreeMode\n";
  const std::string noArchive = "status hidden, update enabled, extract disabled, delete disabled";
  const std::string freeNoArchive =
      "status hidden, update hidden disabled, extract disabled, delete hidden disabled, "
      "box unchecked disabled no caption, field \"\"";
  // The password is not this computer's to see or change until it is answered rightly.
  const std::string elsewhereState =
      "status shown, update enabled, extract enabled, delete enabled, box checked disabled, "
      "field \"\"";
  const std::string answered =
      "menu \"Type Utilities\" \"Extract Typecask Archive...\"\n"
      "type \"Enter a password\" textfield \"" +
      std::string(kElsewherePassword) + "\"\nclick \"Enter a password\" OK\n";
  const struct {
    const char* name;
    std::string script;
    std::string state;
    std::string statusTip;
  } cases[] = {
      {"no document", "",
       "status hidden, update disabled, extract disabled, delete disabled, "
       "box unchecked enabled, field \"\"",
       kInitialTip},
      {"document without archive", plain, noArchive + ", box unchecked enabled, field \"\"",
       kInitialTip},
      {"archive written here", archivedHere,
       "status shown, update enabled, extract enabled, delete enabled, box checked enabled, "
       "field \"**\"",
       kDejaVuFontList},
      {"archive written elsewhere", elsewhere, elsewhereState, kElsewhereFontList},
      {"archive written elsewhere, its password answered rightly", elsewhere + answered,
       "status shown, update enabled, extract enabled, delete enabled, box checked enabled, "
       "field \"**************\"",
       kElsewhereFontList},
      {"answered rightly, then switched away and back", elsewhere + answered + plain + "switch 1\n",
       elsewhereState, kElsewhereFontList},
      {"free mode, document with archive", elsewhere + freeMode,
       "status shown, update hidden disabled, extract enabled, delete hidden disabled, "
       "box checked disabled no caption, field \"\"",
       kElsewhereFontList},
      {"free mode, archive written here", archivedHere + freeMode,
       "status shown, update hidden disabled, extract enabled, delete hidden disabled, "
       "box checked disabled no caption, field \"\"",
       kDejaVuFontList},
      {"free mode, no archive", plain + freeMode, freeNoArchive, kInitialTip},
      {"free mode, no document", freeMode, freeNoArchive, kInitialTip},
      // The hidden icon keeps the font list of the document that had one.
      {"last document closed", elsewhere + "close\n",
       "status hidden, update disabled, extract disabled, delete disabled, "
       "box unchecked enabled, field \"\"",
       kElsewhereFontList},
      {"switched to a document without archive", elsewhere + plain,
       noArchive + ", box unchecked enabled, field \"\"", kElsewhereFontList},
      {"switched back", elsewhere + plain + "switch 1\n", elsewhereState, kElsewhereFontList},
      {"free mode left again", elsewhere + freeMode + freeMode, elsewhereState, kElsewhereFontList},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startAfresh();
    const ShownWindow panel = shownAfter(c.script);
    EXPECT_EQ(panelState(panel), c.state);
    ASSERT_EQ(panel.widgets.size(), 9u);
    EXPECT_EQ(panel.widgets[2].tooltip, escaped(c.statusTip));
  }
}

TEST_F(PanelSession, TwoLayoutsAndTheFlyoutBetweenThem) {
  const SessionResult result = runSession(std::string(kStart) + openCommand(documents.elsewhere) +
                                          kShow + "flyout Typecask useFreeMode\n" + kShow +
                                          "flyout Typecask useFreeMode\n" + kShow + "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string passwordTip =
      "tooltip \"Enter the password here which would be required to open the Typecask font "
      "archive\"";
  const std::string boxTip =
      "tooltip \"Check this to require a password when extracting fonts from the Typecask "
      "archive\"";
  const std::string statusTip = "tooltip \"" + escaped(kElsewhereFontList) + "\"";
  const std::vector<std::string> normal = {
      "window panel \"Typecask\" 240x114 visible",
      "  icon 16700 23x23",
      "  flyout useFreeMode \"Use Free Mode\"",
      "  button \"\" at 6,8 size 30x16 enabled visible tooltip \"Select whether to enable\\n"
      "Typecask automatic\\nfont collecetion\"",
      "    image 24000 30x16",
      "  label \"Auto OFF\" at 38,10 size 200x16 enabled visible",
      "  label \"\" at 94,6 size 23x20 enabled visible " + statusTip,
      "    image 25000 23x22",
      "  button \"Update font archive\" at 123,6 size 111x22 enabled visible tooltip \"Update "
      "the font archive stored in this document\"",
      "  button \"Extract font archive\" at 6,36 size 111x22 enabled visible tooltip \"Extract "
      "fonts stored in this document into a Zip file\"",
      "  button \"Delete font archive\" at 123,36 size 111x22 enabled visible tooltip \"Delete "
      "the font archive stored in this document\"",
      "  checkbox \"Require password to extract font archive\" at 6,66 size 228x18 disabled "
      "visible checked " +
          boxTip,
      "  label \"Password:\" at 6,86 size 55x16 enabled visible " + passwordTip,
      "  textfield \"\" at 64,84 size 170x22 enabled visible " + passwordTip,
  };
  const std::vector<std::string> free = {
      "window panel \"Typecask\" 240x60 visible",
      "  icon 16700 23x23",
      "  flyout useFreeMode \"Use Normal Mode\"",
      "  button \"\" at 6,8 size 30x16 enabled hidden tooltip \"Select whether to enable\\n"
      "Typecask automatic\\nfont collecetion\"",
      "    image 24000 30x16",
      "  label \"Auto OFF\" at 38,10 size 200x16 enabled hidden",
      "  label \"\" at 211,30 size 23x20 enabled visible " + statusTip,
      "    image 25000 23x22",
      "  button \"Update font archive\" at 123,6 size 111x22 disabled hidden tooltip \"Update "
      "the font archive stored in this document\"",
      "  button \"Extract font archive\" at 6,30 size 193x22 enabled visible tooltip \"Extract "
      "fonts stored in this document into a Zip file\"",
      "  button \"Delete font archive\" at 123,36 size 111x22 disabled hidden tooltip \"Delete "
      "the font archive stored in this document\"",
      "  checkbox \"\" at 6,9 size 22x18 disabled visible checked " + boxTip,
      "  label \"Password:\" at 22,9 size 55x16 enabled visible " + passwordTip,
      "  textfield \"\" at 77,6 size 157x22 enabled visible " + passwordTip,
  };
  std::vector<std::string> shown;
  for (const auto& line : result.lines())
    if (line.rfind("window ", 0) == 0 || line.rfind("  ", 0) == 0) shown.push_back(line);
  std::vector<std::string> expected = normal;
  expected.insert(expected.end(), free.begin(), free.end());
  expected.insert(expected.end(), normal.begin(), normal.end());
  EXPECT_EQ(shown, expected);
}

TEST_F(PanelSession, TheFlyoutChoiceIsKeptWithTheNextWriteAndChoosesTheFirstLayout) {
  // A flyout choice writes nothing itself: the same saves as a session without it.
  ASSERT_EQ(runSession("option today 2025-03-07\nstart\nquit\n").exitCode, 0);
  const auto saves = preferencesUnder(home.path())["SaveCount"];
  const SessionResult first =
      runSession(std::string(kStart) + "flyout Typecask useFreeMode\nquit\n");
  ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
  const auto prefs = preferencesUnder(home.path());
  EXPECT_EQ(prefs["SaveCount"], 2 * saves.get<int>());
  EXPECT_EQ(prefs["freeMode"], true) << "written with the values at shut-down";

  const ShownWindow panel = shownAfter("");
  EXPECT_EQ(panel.header, "window panel \"Typecask\" 240x60 visible");
  EXPECT_EQ(panel.flyout, std::vector<std::string>{"useFreeMode \"Use Normal Mode\""});
  EXPECT_EQ(panelState(panel),
            "status hidden, update hidden disabled, extract disabled, delete hidden disabled, "
            "box unchecked disabled no caption, field \"\"");
}

TEST_F(PanelSession, TheSwitchAndItsLabelToggleAutomaticArchiving) {
  const struct {
    const char* action;
    const char* label;
    const char* image;
    bool stored;
  } steps[] = {
      {"click Typecask #1", "Auto ON", "24010 30x16", true},
      {"click Typecask \"Auto ON\"", "Auto OFF", "24000 30x16", false},
      {"doubleclick Typecask \"Auto OFF\"", "Auto ON", "24010 30x16", true},
      {"doubleclick Typecask #1", "Auto OFF", "24000 30x16", false},
  };
  std::string script;
  for (const auto& step : steps) {
    script += std::string(step.action) + "\n";
    const ShownWindow panel = shownAfter(script);
    SCOPED_TRACE(script);
    ASSERT_EQ(panel.widgets.size(), 9u);
    EXPECT_EQ(panel.widgets[1].text, step.label);
    EXPECT_EQ(panel.widgets[0].image, step.image);
    EXPECT_TRUE(panel.widgets[0].enabled);
    // Each session starts from what the one before stored, so the file holds each change.
    script.clear();
    EXPECT_EQ(preferencesUnder(home.path())["TypecaskOn"], step.stored);
  }
}

TEST_F(PanelSession, ArchivesBeforeSaveAndSaveAsOnlyWhileAutomaticArchivingIsOn) {
  // Rebuilt from the document's fonts, and now written on this computer.
  const std::vector<std::string> rebuilt = {"boolean:false", "string:", "binary",
                                            std::string("unicode:") + kDejaVuFontList,
                                            "string:" + qv::machineIdentifier()};
  const std::vector<std::string> untouched = {"boolean:false", "string:", "binary",
                                              std::string("unicode:") + kElsewhereFontList,
                                              std::string("string:") + kElsewhereMachine};
  const auto copy = documents.openElsewhere.parent_path() / "Copy.aidoc";
  const std::string saveAs = "save-as " + scriptQuoted(copy.string()) + "\n";
  const std::string switchOn = "click Typecask \"Auto OFF\"\n";
  const struct {
    const char* name;
    std::string script;
    std::filesystem::path written;
    std::vector<std::string> record;
  } cases[] = {
      {"save, off", "save\n", documents.openElsewhere, untouched},
      {"save-as, off", saveAs, copy, untouched},
      {"save, on", switchOn + "save\n", documents.openElsewhere, rebuilt},
      {"save-as, on", switchOn + saveAs, copy, rebuilt},
      {"switched off again", switchOn + "click Typecask \"Auto ON\"\nsave\n",
       documents.openElsewhere, untouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startAfresh();
    std::filesystem::remove(copy);
    const SessionResult result = runSession(
        std::string(kStart) + openCommand(documents.openElsewhere) + c.script + "quit\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(describeRecordInFile(c.written), c.record);
    EXPECT_EQ(result.has("progress: Copying Font Files..."), c.record == rebuilt);
  }
}

TEST_F(PanelSession, ADeletedArchiveIsSavedAway) {
  // The document is modified once Delete emptied its record, so a save (or a close that asks
  // for one) takes the fonts out of its file.
  const SessionResult result =
      runSession(std::string(kStart) + openCommand(documents.openElsewhere) +
                 "answer ok\nclick Typecask \"Delete font archive\"\ndocuments\nsave\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_TRUE(result.has("document: 1 Open.aidoc current modified")) << result.output;
  EXPECT_EQ(describeRecordInFile(documents.openElsewhere), std::vector<std::string>{});
}

TEST_F(PanelSession, TheStatusTimerLeavesAFieldBeingEditedAlone) {
  // The refresh every 3 seconds sets the whole panel, but not what the user is typing: the
  // field keeps its characters until the edit ends, and the next refresh after that sets it
  // (empty here: no archive was written on this computer).
  const SessionResult result =
      runSession(std::string(kStart) + "key Typecask Password: x\nkey Typecask Password: y\n" +
                 kShow + "wait 3\n" + kShow + "key Typecask Password: z\nwait 6\n" + kShow +
                 "type Typecask Password: xyz\nwait 3\n" + kShow + "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  std::vector<std::string> fields;
  for (const auto& line : result.lines())
    if (line.rfind("  textfield ", 0) == 0) fields.push_back(line.substr(0, line.find(" at ")));
  const std::vector<std::string> expected = {"  textfield \"**\"", "  textfield \"**\"",
                                             "  textfield \"***\"", "  textfield \"\""};
  EXPECT_EQ(fields, expected) << result.output;
}

// The password fields that `show` printed, as a person sees them (masked).
std::vector<std::string> shownFields(const SessionResult& result) {
  std::vector<std::string> fields;
  for (const auto& line : result.lines())
    if (line.rfind("  textfield ", 0) == 0)
      fields.push_back(line.substr(12, line.find(" at ") - 12));
  return fields;
}

TEST_F(PanelSession, ARefreshSparesAFieldBeingEdited) {
  // Plain and Open archived here with "pw" and "pass"; Plain is current, and an "x" is being
  // typed into its field when a document command, a menu command or the timer comes. A document
  // or menu command ends the edit, so Plain's archive takes "pwx" before the command acts. The
  // panel is shown at once and after the next timer, then Update writes the current document's
  // archive (a new document has no text to archive, so only its field counts).
  const std::string setUp = openCommand(documents.plain) + "type Typecask Password: pw\n" +
                            openCommand(documents.openElsewhere) +
                            "type Typecask Password: pass\nswitch 1\nkey Typecask Password: x\n";
  const struct {
    const char* name;
    std::string command;
    std::vector<std::string> fields;
    std::filesystem::path current;
    const char* stored;
  } cases[] = {
      {"the timer alone", "", {"\"***\"", "\"***\""}, documents.plain, "pwx"},
      {"switch", "switch 2\n", {"\"****\"", "\"****\""}, documents.openElsewhere, "pass"},
      // The paste is compared with Open's text, not with the one Plain's edit began with.
      {"switch, then a paste of the text Plain's edit began with",
       "switch 2\ntype Typecask Password: pw\n",
       {"\"**\"", "\"**\""},
       documents.openElsewhere,
       "pw"},
      {"open",
       openCommand(documents.openElsewhere),
       {"\"****\"", "\"****\""},
       documents.openElsewhere,
       "pass"},
      {"close", "close\n", {"\"****\"", "\"****\""}, documents.openElsewhere, "pass"},
      {"new",
       "new " + scriptQuoted((home.path() / "work" / "New.aidoc").string()) + "\n",
       {"\"\"", "\"\""},
       {},
       nullptr},
      {"save", "save\n", {"\"***\"", "\"***\""}, documents.plain, "pwx"},
      // Opening the menus refreshes the panel before the command takes the focus, and leaves
      // what is being typed.
      {"menu",
       "menu \"Type Utilities\" \"Extract Typecask Archive...\"\n"
       "click \"Enter a password\" Cancel\n",
       {"\"***\"", "\"***\""},
       documents.plain,
       "pwx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startAfresh();
    const SessionResult result =
        runSession(kStart + setUp + c.command + kShow + "wait 3\n" + kShow +
                   "click Typecask \"Update font archive\"\nsave\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(shownFields(result), c.fields) << result.output;
    if (!c.stored) continue;
    const std::vector<std::string> record = describeRecordInFile(c.current);
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record[1], std::string("string:") + c.stored);
  }
}

TEST_F(PanelSession, FreeModeExtractsWithThePasswordTypedInTheField) {
  // Opened in the normal mode, which reads the archive's password, then switched to the free
  // mode: only what is typed in the field may open the archive.
  const auto zip = documents.elsewhere.parent_path() / "Elsewhere_fonts.zip";
  const std::string setUp = openCommand(documents.elsewhere) + "flyout Typecask useFreeMode\n";
  const std::string right = std::string("type Typecask Password: \"") + kElsewherePassword + "\"\n";
  const std::string saved =
      "alert: Typecask has saved the fonts for this document in the document's folder in a "
      "file named: Elsewhere_fonts.zip";
  const std::string refused = "alert: The password is incorrect.";
  const struct {
    const char* name;
    std::string script;
    std::string alert;
  } cases[] = {
      {"right password", right, saved},
      {"right password, after the status timer", right + "wait 3\n", saved},
      {"right password, still being typed",
       std::string("key Typecask Password: \"") + kElsewherePassword + "\"\n", saved},
      {"wrong letter case", "type Typecask Password: \"From elsewhere\"\n", refused},
      {"nothing typed", "", refused},
      {"typed before a switch to another document and back",
       right + openCommand(documents.plain) + "switch 1\n", refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startAfresh();
    std::filesystem::remove(zip);
    const SessionResult result =
        runSession(kStart + setUp + c.script + "click Typecask \"Extract font archive\"\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(result.linesStartingWith({"alert:"}), std::vector<std::string>{c.alert})
        << result.output;
    EXPECT_EQ(std::filesystem::exists(zip), c.alert == saved);
  }
}

}  // namespace
