// Preferences folders and files the host cannot write or read: the host keeps running to the end
// of the session, shows only the alerts meant for the case, and leaves every file and folder as
// it was (a file it may write in a folder that takes no new file is saved in place).
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/prefs_files.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::crlf;
using testing_support::readFile;
using testing_support::runSession;
using testing_support::SessionResult;
using testing_support::TemporaryHome;
using testing_support::writeFile;

const std::string kCreating =
    "alert: Typecask: There was an error creating the preferences directory. Please report this "
    "as a bug.";
const std::string kVerifying =
    "alert: Typecask: There was an error verifying the preferences location. Please report this "
    "as a bug.";
const std::string kStoredFile =
    "{\r\n\t\"Prefs\":\r\n\t{\r\n\t\t\"SaveCount\":12,\r\n\t\t\"TypecaskOn\":true,"
    "\r\n\t\t\"pWord\":"
    "\"kept\"\r\n\t}\r\n}";

// Root passes every permission check; the host it starts must not, or no folder is unwritable.
// Dropping the overrides from the bounding set takes them from every program this test starts,
// while the test keeps its own to clean up. False when that is not possible.
bool hostsObeyPermissions() {
  if (::geteuid() != 0) return true;
  static const bool dropped = ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
                              ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
  return dropped;
}

// Every path under `root` with its kind, permission bits and content.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::end(it);
       it.increment(error)) {
    struct stat info {};
    ::lstat(it->path().c_str(), &info);
    std::string description = std::to_string(info.st_mode & 07777);
    if (it->is_regular_file()) description += " file " + readFile(it->path());
    entries[fs::relative(it->path(), root).string()] = description;
  }
  return entries;
}

void makeFolder(const fs::path& folder, fs::perms permissions) {
  fs::create_directories(folder);
  fs::permissions(folder, permissions);
}

struct UnwritableCase {
  const char* name;
  bool needsPermissions;  // only a permission check makes the case
  std::function<void(const fs::path& data)> prepare;
  std::vector<std::string> alerts;
  bool welcome;         // no file was found, so the welcome is shown
  std::string written;  // what the file holds afterwards, when the host could save it
};

TEST(PrefsUnwritableTest, TheHostKeepsRunningAndNothingIsLost) {
  const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec;
  const std::vector<UnwritableCase> cases = {
      {"the application-data folder takes no new folder",
       true,
       [&](const fs::path& data) { makeFolder(data, readOnly); },
       {},
       false,
       {}},
      {"the maker's folder takes no new folder",
       true,
       [&](const fs::path& data) { makeFolder(data / "Tessery", readOnly); },
       {kCreating, kVerifying},
       false,
       {}},
      {"the product's folder takes no new file",
       true,
       [&](const fs::path& data) {
         writeFile(data / "Tessery/Typecask 23/Preferences", kStoredFile);
         fs::permissions(data / "Tessery/Typecask 23", readOnly);
       },
       {},
       false,
       crlf({"{", "\t\"Prefs\":", "\t{", "\t\t\"SaveCount\":16,", "\t\t\"TypecaskOn\":true,",
             "\t\t\"__vn\":0,", "\t\t\"__vs\":\"\",", "\t\t\"autoVCheck\":true,",
             "\t\t\"freeMode\":false,", "\t\t\"pWord\":\"kept\",", "\t\t\"usePasswd\":false,",
             "\t\t\"vCheckDue\":\"2025-03-07\",", "\t\t\"vCheckFreq\":30", "\t}", "}"})},
      {"the file is read-only",
       true,
       [&](const fs::path& data) {
         writeFile(data / "Tessery/Typecask 23/Preferences", kStoredFile);
         fs::permissions(data / "Tessery/Typecask 23/Preferences", fs::perms::owner_read);
       },
       {},
       false,
       {}},
      {"a pipe stands where the file belongs",
       false,
       [&](const fs::path& data) {
         fs::create_directories(data / "Tessery/Typecask 23");
         ASSERT_EQ(::mkfifo((data / "Tessery/Typecask 23/Preferences").c_str(), 0600), 0);
       },
       {},
       false,
       {}},
      {"the product's folder takes no new file, and there is none",
       true,
       [&](const fs::path& data) { makeFolder(data / "Tessery/Typecask 23", readOnly); },
       {},
       true,
       {}},
      {"a file stands where the product's folder belongs",
       false,
       [&](const fs::path& data) { writeFile(data / "Tessery/Typecask 23", "a file"); },
       {},
       true,
       {}},
      {"a dangling link stands where the maker's folder belongs",
       false,
       [&](const fs::path& data) {
         fs::create_directories(data);
         fs::create_symlink("nowhere", data / "Tessery");
       },
       {},
       false,
       {}},
      {"a dangling link stands where the product's folder belongs",
       false,
       [&](const fs::path& data) {
         fs::create_directories(data / "Tessery");
         fs::create_symlink("nowhere", data / "Tessery/Typecask 23");
       },
       {kCreating, kVerifying},
       false,
       {}},
      {"a folder stands where the file belongs",
       false,
       [&](const fs::path& data) {
         makeFolder(data / "Tessery/Typecask 23/Preferences/x", fs::perms::owner_all);
       },
       {},
       false,
       {}},
  };
  for (const auto& c : cases) {
    if (c.needsPermissions && !hostsObeyPermissions()) {
      ADD_FAILURE() << c.name << ": cannot take the permission overrides from the host";
      continue;
    }
    TemporaryHome home;
    const fs::path data = home.path() / ".local/share";
    c.prepare(data);
    auto expected = snapshot(home.path() / ".local");
    if (!c.written.empty()) {
      // Saved in place, with the store's text, and the owner's alone as it holds the password.
      expected["share/Tessery/Typecask 23/Preferences"] =
          std::to_string(0600) + " file " + c.written;
    }
    const SessionResult result = runSession(
        "option today 2025-03-07\n"
        "start\n"
        "wait 30\n"
        "wait 100\n"
        "quit\n");
    EXPECT_EQ(result.exitCode, 0) << c.name << "\n" << result.errorOutput;
    std::vector<std::string> alerts;
    for (const auto& line : result.lines())
      if (line.rfind("alert:", 0) == 0) alerts.push_back(line);
    EXPECT_EQ(alerts, c.alerts) << c.name;
    EXPECT_EQ(result.has("dialog: Typecask"), c.welcome) << c.name << "\n" << result.output;
    EXPECT_TRUE(result.has("menu: removed Preferences > Tessery Plugins > Typecask..."))
        << c.name << ": the session ran to its end\n"
        << result.output;
    EXPECT_EQ(snapshot(home.path() / ".local"), expected) << c.name;
    // Give the folders back to their owner, so the temporary home can go.
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(home.path(), ignored); it != fs::end(it);
         it.increment(ignored))
      if (it->is_directory())
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add);
  }
}

}  // namespace
