// The preferences object through the plug-in's life cycle, in a host in this process: the
// folders and the file of a first and a later start, the values read into the globals, the
// deferred messages with the welcome and their dialog, and the maker's menu entry.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/deferred_messages.h"
#include "base/globals.h"
#include "base/prefs.h"
#include "support/file_modes.h"
#include "support/linked_host.h"
#include "support/prefs_files.h"
#include "support/session.h"

namespace {

using testing_support::crlf;
using testing_support::FileMode;
using testing_support::firstStartFile;
using testing_support::LinkedHost;
using testing_support::LinkedHostOptions;
using testing_support::permissionsOf;
using testing_support::readFile;
using testing_support::TemporaryHome;
using testing_support::writeFile;

// Text of the one message queued on a first start; the dialog and alert tests compare against it
// exactly.
const std::string kWelcome =
    "Welcome to Typecask! \n\nPlease note that the plugin's About Box has buttons for online "
    "documentation and support.";

// True when some line equals `line` exactly.
bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class PrefsLifecycleTest : public ::testing::Test {
 protected:
  std::filesystem::path makerFolder() const { return home_.path() / ".local/share/Tessery"; }
  std::filesystem::path productFolder() const { return makerFolder() / "Typecask 23"; }
  std::filesystem::path prefsFile() const { return productFolder() / "Preferences"; }

  // The host is made unstarted so its start delay can be set before start runs. Each call gives a
  // new host over the same home folder.
  std::unique_ptr<LinkedHost> started(const std::string& today = "2025-03-07",
                                      double startDelay = 0) {
    auto linked = std::make_unique<LinkedHost>(LinkedHostOptions{.start = false, .today = today});
    linked->host().startDelay = startDelay;
    std::string error;
    EXPECT_TRUE(linked->start(&error)) << error;
    return linked;
  }

  // The message dialog's objects on the desktop.
  host::Desktop::Object* messageDialog(LinkedHost& linked) {
    // Without a preferences object there is no dialog to look up.
    return thePrefs ? linked.host().desktop.find(thePrefs->messageDialog.handle()) : nullptr;
  }
  host::Desktop::Object* messageWidget(LinkedHost& linked, const char* kind) {
    auto* dialog = messageDialog(linked);
    if (!dialog) return nullptr;
    // Answers the first child of the dialog of the given kind, or null when none has it.
    for (uint64_t id : dialog->children)
      if (auto* widget = linked.host().desktop.find(id); widget && widget->kind == kind)
        return widget;
    return nullptr;
  }

  TemporaryHome home_;
};

TEST_F(PrefsLifecycleTest, AFirstStartMakesTheFoldersAndTheFileAndALaterStartReadsIt) {
  // With the umask cleared, the modes read below are exactly the ones the code asked for.
  const mode_t previous = ::umask(0);  // the folders show the bits they are made with
  auto first = started();
  ::umask(previous);
  // They come to hold the password in clear.
  EXPECT_EQ(permissionsOf(makerFolder()), FileMode(0700));
  EXPECT_EQ(permissionsOf(productFolder()), FileMode(0700));
  // The argument to firstStartFile rises by two at the start, by two at quit and by two at the
  // next start. The product-values test shows that a start followed by a quit moves SaveCount from
  // 10 to 14.
  EXPECT_EQ(readFile(prefsFile()), firstStartFile(2));
  ASSERT_NE(thePrefs, nullptr);
  EXPECT_TRUE(thePrefs->firstRun);
  EXPECT_EQ(theGlobals.deferredMessages, std::vector<std::string>{kWelcome});
  first->host().quit();
  EXPECT_EQ(readFile(prefsFile()), firstStartFile(4)) << "the shutdown writes once more";
  // Quitting the host clears the preferences object.
  EXPECT_EQ(thePrefs, nullptr);
  first.reset();

  auto second = started("2025-03-09");
  EXPECT_EQ(readFile(prefsFile()), firstStartFile(6));
  EXPECT_FALSE(thePrefs->firstRun);
  EXPECT_TRUE(theGlobals.deferredMessages.empty());
  EXPECT_TRUE(thePrefs->checkDue) << "2025-03-09 is on or after 2025-03-07";
  second->mark();
  // Thirty seconds is when the deferred messages are flushed; with nothing queued the flush prints
  // nothing.
  second->host().wait(30);
  EXPECT_EQ(second->linesSinceMark(), std::vector<std::string>{}) << "no welcome, no dialog";
}

TEST_F(PrefsLifecycleTest, TheWelcomeIsShownInTheMessageDialogThirtySecondsAfterStart) {
  auto linked = started();
  EXPECT_FALSE(has(linked->host().transcript.lines(), "dialog: Typecask"));
  // Just before the thirty seconds are up, no dialog has been shown.
  linked->host().wait(29.9);
  EXPECT_FALSE(has(linked->host().transcript.lines(), "dialog: Typecask"));
  linked->mark();
  linked->host().wait(0.1);
  EXPECT_EQ(linked->linesSinceMark(), std::vector<std::string>{"dialog: Typecask"});
  // The flush closes the queue and empties it.
  EXPECT_TRUE(theGlobals.deferredQueueClosed);
  EXPECT_TRUE(theGlobals.deferredMessages.empty());

  auto* dialog = messageDialog(*linked);
  auto* view = messageWidget(*linked, "textview");
  auto* ok = messageWidget(*linked, "button");
  ASSERT_TRUE(dialog && view && ok);
  EXPECT_EQ(dialog->kind, "floating");
  EXPECT_EQ(dialog->number("width"), 330);
  EXPECT_EQ(dialog->number("height"), 170 + 22 + 20);
  EXPECT_EQ(view->text("text"), kWelcome);
  EXPECT_EQ(view->number("editable"), 1);
  EXPECT_EQ(std::vector<double>({view->number("x"), view->number("y"), view->number("width"),
                                 view->number("height")}),
            std::vector<double>({20, 20, 290, 120}));
  EXPECT_EQ(ok->text("text"), "OK");
  EXPECT_EQ(std::vector<double>({ok->number("x"), ok->number("y"), ok->number("width")}),
            std::vector<double>({230, 170, 80}));
  EXPECT_EQ(ok->number("style"), 20) << "the default button's look";

  std::string error;
  // Clicking OK hides the dialog without destroying it; it stays on the desktop.
  ASSERT_TRUE(linked->host().desktop.act(*ok, "click", error)) << error;
  EXPECT_EQ(dialog->number("visible"), 0);
  linked->mark();
  // Once the queue is closed, a new message goes straight to an alert and not to the hidden
  // dialog.
  qv::postDeferredMessage("A message after the flush.");
  EXPECT_EQ(linked->linesSinceMark(),
            std::vector<std::string>{"alert: A message after the flush."});
  EXPECT_EQ(dialog->number("visible"), 0);
  EXPECT_TRUE(theGlobals.deferredMessages.empty());
}

TEST_F(PrefsLifecycleTest, MessagesPostedBeforeTheFlushAreShownTogether) {
  auto linked = started();
  // A message posted before the flush joins the welcome, separated by a blank line.
  qv::postDeferredMessage("Posted after the dialog was built.");
  linked->host().wait(30);
  auto* view = messageWidget(*linked, "textview");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->text("text"), kWelcome + "\n\nPosted after the dialog was built.");
}

TEST_F(PrefsLifecycleTest, WithNothingQueuedTheFlushShowsNoDialog) {
  // The first start leaves the file behind, so this second start is not a first run and queues
  // nothing.
  started()->host().quit();  // the first start leaves the file, so the next shows no welcome
  auto linked = started();
  linked->mark();
  linked->host().wait(30);
  qv::postDeferredMessage("At once.");
  EXPECT_EQ(linked->linesSinceMark(), std::vector<std::string>{"alert: At once."});
  // The dialog exists even with nothing queued, but it stays hidden.
  EXPECT_EQ(messageDialog(*linked)->number("visible"), 0);
}

TEST_F(PrefsLifecycleTest, AFlushBeforeTheHostHasStartedShowsTheMessagesInAnAlert) {
  // The host's start outlasts the flush, so there is no message dialog yet.
  auto linked = started("2025-03-07", 40);
  EXPECT_TRUE(
      has(linked->host().transcript.lines(), "alert: " + host::Transcript::escape(kWelcome)));
  EXPECT_FALSE(has(linked->host().transcript.lines(), "dialog: Typecask"));
  EXPECT_TRUE(theGlobals.deferredQueueClosed);
  ASSERT_NE(messageDialog(*linked), nullptr) << "built afterwards, and left hidden";
  EXPECT_EQ(messageDialog(*linked)->number("visible"), 0);
}

struct StoredValues {
  const char* name;
  std::string members;  // inside "Prefs"
  // The values expected on the preferences object, not the text held in the file.
  int32_t checkFrequencyDays;
  bool checkDue;
  bool autoCheck;
};

TEST_F(PrefsLifecycleTest, ReadsTheUpdateCheckValues) {
  // The file holds only the members named. Everything missing takes its default: a frequency of
  // 30, a due check and automatic checks on.
  const std::vector<StoredValues> cases = {
      {"a real rounds up", "\"vCheckFreq\":45.5", 46, true, true},
      {"a negative real rounds away from zero", "\"vCheckFreq\":-2.5", -3, true, true},
      {"no limits when read", "\"vCheckFreq\":0,\"autoVCheck\":false", 0, true, false},
      {"a text that is no date is due", "\"vCheckDue\":\"whenever\"", 30, true, true},
      {"today is due", "\"vCheckDue\":\"2025-03-07\"", 30, true, true},
      {"tomorrow is not", "\"vCheckDue\":\"2025-03-08\"", 30, false, true},
      {"values of the wrong kind give the defaults",
       "\"vCheckFreq\":\"often\",\"autoVCheck\":\"no\",\"vCheckDue\":20250308", 30, true, true},
  };
  for (const auto& c : cases) {
    writeFile(prefsFile(), "{\"Prefs\":{" + c.members + "}}");
    // Each case starts a fresh host on its own file. The previous host goes when `linked` leaves
    // scope at the end of the loop body.
    auto linked = started();
    ASSERT_NE(thePrefs, nullptr);
    EXPECT_EQ(thePrefs->checkFrequencyDays, c.checkFrequencyDays) << c.name;
    EXPECT_EQ(thePrefs->checkDue, c.checkDue) << c.name;
    EXPECT_EQ(thePrefs->autoCheck, c.autoCheck) << c.name;
    EXPECT_FALSE(thePrefs->firstRun) << c.name;
  }
  // The values of the wrong kind stay in the file as they were.
  const std::string file = readFile(prefsFile());
  for (const std::string kept :
       {"\"vCheckFreq\":\"often\"", "\"autoVCheck\":\"no\"", "\"vCheckDue\":20250308"})
    EXPECT_NE(file.find(kept), std::string::npos) << kept << " in\n" << file;
}

TEST_F(PrefsLifecycleTest, ReadsTheProductSettingsIntoTheGlobalsAndWritesThemBack) {
  writeFile(prefsFile(),
            "{\"Prefs\":{\"TypecaskOn\":true,\"usePasswd\":TRUE,\"pWord\":\"se\\\"cret\\\","
            "\"freeMode\":true,\"SaveCount\":10,\"Extra\":\"kept\"},\"Other\":1}");
  auto linked = started();
  EXPECT_TRUE(theGlobals.autoArchive);
  EXPECT_TRUE(theGlobals.passwordRequired);
  EXPECT_TRUE(theGlobals.freeModeOn);
  EXPECT_EQ(theGlobals.password, "se\"cret\\");
  // Globals changed during the run are written back when the host quits.
  theGlobals.autoArchive = false;
  theGlobals.password = "new \"one\"";
  linked->host().quit();
  // SaveCount goes from 10 to 14 over one start and one quit. "Other" and "Extra" survive, and the
  // missing update-check keys are written at their defaults.
  EXPECT_EQ(readFile(prefsFile()),
            crlf({"{", "\t\"Other\":1,", "\t\"Prefs\":", "\t{", "\t\t\"Extra\":\"kept\",",
                  "\t\t\"SaveCount\":14,", "\t\t\"TypecaskOn\":false,", "\t\t\"__vn\":0,",
                  "\t\t\"__vs\":\"\",", "\t\t\"autoVCheck\":true,", "\t\t\"freeMode\":true,",
                  "\t\t\"pWord\":\"new \\\"one\\\"\",", "\t\t\"usePasswd\":true,",
                  "\t\t\"vCheckDue\":\"2025-03-07\",", "\t\t\"vCheckFreq\":30", "\t}", "}"}));
}

TEST_F(PrefsLifecycleTest, ChoosingTheMakersMenuEntryDoesNothing) {
  auto linked = started();
  host::Menus::Item* entry = linked->host().menus.find("Tessery Plugins", "Typecask...");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(linked->host().menus.path(*entry), "Preferences > Tessery Plugins > Typecask...");
  linked->mark();
  const auto windows = linked->host().desktop.windows();
  const std::string file = readFile(prefsFile());
  // The menu selector is sent straight to the entry's owner, as choosing the entry would do.
  linked->host().send(entry->owner, kCallerAIMenu, kSelectorAIGoMenuItem, entry->id);
  EXPECT_EQ(linked->linesSinceMark(), std::vector<std::string>{});
  // Neither a window nor a change to the file results.
  EXPECT_EQ(linked->host().desktop.windows(), windows);
  EXPECT_EQ(readFile(prefsFile()), file);
  linked->host().quit();
  // Quitting removes the menu entry.
  EXPECT_EQ(linked->host().menus.find("Tessery Plugins", "Typecask..."), nullptr);
}

TEST_F(PrefsLifecycleTest, AnInactivePluginMakesNoPreferences) {
  LinkedHost linked{{.start = false, .today = "2025-03-07"}};
  linked.host().versionMajor = 28;
  // With the host's version and this launch record set, the start leaves the plug-in inactive.
  ASSERT_TRUE(linked.host().prefs.set("QvTypecask-29", "launchedThisVersion", int32_t(2)));
  std::string error;
  ASSERT_TRUE(linked.start(&error)) << error;
  EXPECT_EQ(thePrefs, nullptr);
  linked.host().wait(30);
  linked.host().quit();
  // An inactive start does not even create the maker's folder or any menu.
  EXPECT_FALSE(std::filesystem::exists(makerFolder()));
  EXPECT_TRUE(linked.host().menus.describe().empty());
}

}  // namespace
