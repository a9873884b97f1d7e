// The preferences and the maker's menu group in sessions of the real host loading the real
// module, beside a second plug-in of the maker (MakerSibling) where a case needs one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_modes.h"
#include "support/host_run.h"
#include "support/prefs_files.h"
#include "support/replaced_file_modes.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileMode;
using testing_support::firstStartFile;
using testing_support::HostRun;
using testing_support::kNobody;
using testing_support::kNoGroup;
using testing_support::permissionsOf;
using testing_support::readFile;
using testing_support::runHost;
using testing_support::runSession;
using testing_support::SessionResult;
using testing_support::TemporaryHome;
using testing_support::writeFile;

// Runs the same script in two sessions on one temporary home. The first is a first start, and the
// second finds the preferences the first one saved. The script marks "menus" at 29 seconds and
// then runs on to 90 seconds in all.
TEST(PrefsSessionTest, FirstAndSecondStartOfTheHost) {
  TemporaryHome home;
  const std::string script =
      "option today 2025-03-07\n"
      "start\n"
      "wait 29\n"
      "show menus\n"
      "wait 1\n"
      "wait 60\n"
      "quit\n";
  const SessionResult first = runSession(script);
  ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
  const auto lines = first.lines();
  const auto marker = std::find(lines.begin(), lines.end(), "menus");
  const auto dialog = std::find(lines.begin(), lines.end(), "dialog: Typecask");
  ASSERT_NE(dialog, lines.end()) << first.output;
  EXPECT_LT(marker, dialog) << "the welcome comes 30 seconds after start, not before";
  // Exactly one welcome, however long the session runs past the 30-second mark.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "dialog: Typecask"), 1);
  EXPECT_TRUE(first.linesStartingWith({"alert:"}).empty()) << first.output;
  const fs::path file = home.path() / ".local/share/Tessery/Typecask 23/Preferences";
  // The whole file text is compared with the helper's expected text. The count passed doubles from
  // 4 after the first session to 8 after the second.
  EXPECT_EQ(readFile(file), firstStartFile(4)) << "two saves at start-up, one at shutdown";

  const SessionResult second = runSession(script);
  ASSERT_EQ(second.exitCode, 0) << second.errorOutput;
  // The second start finds the saved file, so no welcome is expected.
  EXPECT_FALSE(second.has("dialog: Typecask")) << second.output;
  EXPECT_EQ(readFile(file), firstStartFile(8));
}

// One row of the group table; groupsAdded is the exact, ordered list of Preferences groups the
// session reports adding.
struct GroupCase {
  const char* name;
  bool sibling;              // MakerSibling loads first and makes its group
  std::string siblingGroup;  // the name it gives its group
  std::vector<std::string> groupsAdded;
};

// A group is shared only when the sibling's name equals "Tessery Plugins" exactly. A difference in
// letter case, or a name that is a prefix or an extension of it, gives two groups: the sibling's
// first, then Typecask's own.
TEST(PrefsSessionTest, TheMakersGroupIsSharedOnlyUnderItsExactName) {
  const std::vector<GroupCase> cases = {
      {"no other plug-in of the maker", false, "", {"Preferences > Tessery Plugins"}},
      {"the group exists", true, "Tessery Plugins", {"Preferences > Tessery Plugins"}},
      {"a group differing in case",
       true,
       "tessery plugins",
       {"Preferences > tessery plugins", "Preferences > Tessery Plugins"}},
      {"a group whose name begins with the maker's",
       true,
       "Tessery Plugins 2",
       {"Preferences > Tessery Plugins 2", "Preferences > Tessery Plugins"}},
      {"a group whose name the maker's begins with",
       true,
       "Tessery Plugin",
       {"Preferences > Tessery Plugin", "Preferences > Tessery Plugins"}},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh home with its own plug-in folder, so no group or preference carries
    // over from one case to the next.
    TemporaryHome home;
    const fs::path plugins = home.path() / "plugins";
    fs::create_directories(plugins);
    // Links, not copies, put the built modules into the case's plug-in folder; the folders come
    // from compile-time macros.
    fs::create_symlink(fs::path(TYPECASK_PLUGINS_DIR) / "Typecask.so", plugins / "Typecask.so");
    if (c.sibling)
      fs::create_symlink(fs::path(TYPECASK_TEST_PLUGINS_DIR) / "MakerSibling.so",
                         plugins / "MakerSibling.so");
    // Options must come before "start" in a script, so the plug-in folder and the sibling's
    // preference are set first.
    std::string script = "option plugins " + plugins.string() + "\n";
    if (c.sibling)
      script += "option host-pref MakerSibling groupName \"\\\"" + c.siblingGroup + "\\\"\"\n";
    script +=
        "start\n"
        "menu \"Tessery Plugins\" \"Typecask...\"\n"
        "show menus\n"
        "quit\n";
    const SessionResult result = runSession(script);
    ASSERT_EQ(result.exitCode, 0) << c.name << "\n" << result.errorOutput;
    std::vector<std::string> groupsAdded;
    // Groups of the Preferences menu; the About box has its own group elsewhere.
    for (const auto& line : result.linesStartingWith({"menu: added group Preferences"}))
      groupsAdded.push_back(line.substr(std::string("menu: added group ").size()));
    EXPECT_EQ(groupsAdded, c.groupsAdded) << c.name;
    // "show menus" lists each item indented by two spaces under its full path.
    EXPECT_TRUE(result.has("  Preferences > Tessery Plugins > Typecask...")) << c.name;
    if (c.sibling) {
      EXPECT_TRUE(result.has("  Preferences > " + c.siblingGroup + " > Sibling...")) << c.name;
    }
    // Choosing the entry shows nothing, and nothing of the other plug-in either.
    EXPECT_TRUE(result.linesStartingWith({"alert:"}).empty()) << c.name << "\n" << result.output;
    EXPECT_TRUE(result.linesStartingWith({"dialog:"}).empty()) << c.name << "\n" << result.output;
  }
}

// Both plug-ins share one group here. Choosing the sibling's entry gives one alert and choosing
// Typecask's gives none, so the only alert line is the sibling's.
TEST(PrefsSessionTest, BothPluginsItemsWorkInTheSharedGroup) {
  TemporaryHome home;
  const fs::path plugins = home.path() / "plugins";
  fs::create_directories(plugins);
  fs::create_symlink(fs::path(TYPECASK_PLUGINS_DIR) / "Typecask.so", plugins / "Typecask.so");
  fs::create_symlink(fs::path(TYPECASK_TEST_PLUGINS_DIR) / "MakerSibling.so",
                     plugins / "MakerSibling.so");
  const SessionResult result = runSession("option plugins " + plugins.string() +
                                          "\n"
                                          "start\n"
                                          "menu \"Tessery Plugins\" \"Sibling...\"\n"
                                          "menu \"Tessery Plugins\" \"Typecask...\"\n"
                                          "quit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.linesStartingWith({"alert:"}),
            std::vector<std::string>{"alert: MakerSibling chosen"});
}

// The folders a first start makes for the preferences, which hold the password in clear, are the
// user's alone whatever the umask; a folder that is there already keeps its mode.
TEST(PrefsSessionTest, TheFoldersOfThePreferencesAreTheUsersAlone) {
  // Each row gives the umask the session runs under, the mode of a maker's folder made beforehand,
  // and the mode that folder must have afterwards.
  const struct {
    const char* what;
    mode_t umask;
    mode_t makersBefore;  // the maker's folder's; 0: none
    mode_t makersAfter;
  } cases[] = {
      {"no umask", 0, 0, 0700},
      {"a umask that takes the owner's own bits", 0277, 0, 0700},
      {"a maker's folder that is there", 0, 0755, 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryHome home;
    const fs::path data = home.path() / ".local/share";
    // Only the third case makes the maker's folder before the session.
    if (c.makersBefore != 0) {
      fs::create_directories(data / "Tessery");
      for (const auto& folder : {home.path() / ".local", data}) ::chmod(folder.c_str(), 0700);
      ::chmod((data / "Tessery").c_str(), c.makersBefore);
    }
    // The umask is per process and passes to any child process, so it is set just around the
    // session and the test's own value is put back straight after.
    const mode_t testsUmask = ::umask(c.umask);
    const SessionResult result = runSession("option today 2025-03-07\nstart\nquit\n");
    ::umask(testsUmask);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    // Whatever the umask, .local, .local/share and the product's folder must end up at 0700.
    for (const auto& folder : {home.path() / ".local", data, data / "Tessery/Typecask 23"})
      EXPECT_EQ(permissionsOf(folder), FileMode(0700)) << folder;
    EXPECT_EQ(permissionsOf(data / "Tessery"), FileMode(c.makersAfter));
    // The "pWord" key shows the preferences, password included, were written into the folder being
    // checked.
    EXPECT_NE(readFile(data / "Tessery/Typecask 23/Preferences").find("\"pWord\""),
              std::string::npos);
  }
}

// Another user's link in place of the preferences, in a folder others may write (one an earlier
// start made under umask 0), is never written through: the next start would write the password
// into whatever file of the user's it names.
TEST(PrefsSessionTest, AnotherUsersLinkInPlaceOfThePreferencesIsNotFollowed) {
  // chown and lchown to other users need root, so without root the test is skipped rather than
  // failed.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
  // linkOwner 0 is root, a user other than kNobody, under whose identity the host runs. In the
  // third case the link belongs to the host's own user and is expected to be followed.
  const struct {
    const char* what;
    mode_t folderMode;  // the product's folder's, which the user owns
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"another user's link in a folder anyone may write", 0777, 0, false},
      {"another user's link in a folder its group may write", 0770, 0, false},
      {"the user's own link there", 0777, kNobody, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryHome home;
    const fs::path product = home.path() / ".local/share/Tessery/Typecask 23",
                   notes = home.path() / "notes.txt";
    fs::create_directories(product);
    writeFile(notes, "the user's notes");
    // The iterator skips its root, so the home itself is handed over separately on the next line.
    for (const auto& entry : fs::recursive_directory_iterator(home.path()))
      ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNoGroup), 0);
    ASSERT_EQ(::chown(home.path().c_str(), kNobody, kNoGroup), 0);
    ASSERT_EQ(::chmod(notes.c_str(), 0644), 0);
    // The product folder's mode is set after chown, and the link that follows is made in that
    // folder.
    ASSERT_EQ(::chmod(product.c_str(), c.folderMode), 0);
    fs::create_symlink(notes, product / "Preferences");
    // lchown gives the link itself its owner; chown would act on the notes file it points to.
    ASSERT_EQ(::lchown((product / "Preferences").c_str(), c.linkOwner, kNoGroup), 0);

    HostRun run;
    run.script = "option today 2025-03-07\nstart\nquit\n";
    run.user = HostRun::User{kNobody, kNoGroup};
    const auto result = runHost(run);
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    // In every case the link is still a link afterwards: the host neither replaced it nor removed
    // it.
    EXPECT_TRUE(fs::is_symlink(product / "Preferences"));
    if (c.followed)
      EXPECT_NE(readFile(notes).find("\"pWord\""), std::string::npos) << "written through";
    else
      EXPECT_EQ(readFile(notes), "the user's notes");
  }
}

}  // namespace
