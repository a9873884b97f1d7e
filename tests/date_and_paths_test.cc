// The kit's dates and its file helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hdi/core/date.h"
#include "hdi/core/paths.h"
#include "support/file_modes.h"
#include "support/session.h"

namespace {

using hdi::core::Date;
using hdi::core::Duration;
using testing_support::FileMode;

// Y pads to four digits and m and d to two, so year 987 prints as 0987. Parsing then formatting a
// leap day gives back the same text.
TEST(DateTest, ReadsAndWritesYearMonthDay) {
  EXPECT_EQ(Date(2025, 3, 7).format("Y-m-d"), "2025-03-07");
  EXPECT_EQ(Date(987, 12, 1).format("d.m.Y"), "01.12.0987");
  EXPECT_EQ(Date::fromString("2024-02-29", "Y-m-d"), Date(2024, 2, 29));
  EXPECT_EQ(Date::fromString("2024-02-29", "Y-m-d").format("Y-m-d"), "2024-02-29");
}

TEST(DateTest, ATextThatIsNoDateGivesTheFirstOfJanuary1970) {
  // Each text differs from the exact Y-m-d shape: a field is unpadded, a day does not exist,
  // characters are added, or the separators differ.
  for (const std::string text : {"", "soon", "2025-3-7", "2025-02-30", "2025-13-01", "2025-03-07x",
                                 " 2025-03-07", "2025/03/07", "20250307"})
    EXPECT_EQ(Date::fromString(text, "Y-m-d").format("Y-m-d"), "1970-01-01") << text;
  // 2025 is no leap year, so this invalid date compares equal to a default-constructed Date.
  EXPECT_EQ(Date(2025, 2, 29), Date());
}

TEST(DateTest, AddsWholeDaysAndComparesOnOrAfter) {
  // From 20 December, 11 days reach 31 December and the other 19 carry into January of the next
  // year, giving 2026-01-19.
  EXPECT_EQ((Date(2025, 12, 20) + Duration(30)).format("Y-m-d"), "2026-01-19");
  EXPECT_EQ((Date(2024, 2, 28) + Duration(1)).format("Y-m-d"), "2024-02-29");
  EXPECT_EQ((Date(2023, 2, 28) + Duration(1)).format("Y-m-d"), "2023-03-01");
  EXPECT_TRUE(Date(2025, 3, 7) >= Date(2025, 3, 7));
  EXPECT_TRUE(Date(2025, 3, 8) >= Date(2025, 3, 7));
  EXPECT_FALSE(Date(2025, 3, 6) >= Date(2025, 3, 7));
  // Unparseable text becomes 1970-01-01, so any later date counts as on or after it.
  EXPECT_TRUE(Date(2025, 3, 7) >= Date::fromString("no date", "Y-m-d"));
}

class PathsTest : public ::testing::Test {
 protected:
  std::string at(const std::string& relative) const { return (home_.path() / relative).string(); }
  static unsigned modeOf(const std::string& path) {
    struct stat info {};
    // The mask keeps the permission bits plus setuid, setgid and sticky. A path that cannot be
    // stat'ed reads as 0.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }

  testing_support::TemporaryHome home_;
};

TEST_F(PathsTest, TheUserDataFolderFollowsXdgDataHome) {
  // With XDG_DATA_HOME unset, the folder falls under the home's .local/share. false asks only for
  // the path, not for the folder to be made.
  EXPECT_EQ(hdi::core::userDataFolder("Tessery", false), at(".local/share/Tessery"));
  EXPECT_FALSE(hdi::core::pathExists(at(".local")));  // only made when asked

  ::setenv("XDG_DATA_HOME", at("data/").c_str(), 1);
  // The trailing separator in the variable's value is not doubled in the result.
  EXPECT_EQ(hdi::core::userDataFolder("Tessery", false), at("data/Tessery"));
  ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored, as XDG says
  EXPECT_EQ(hdi::core::userDataFolder("Tessery", false), at(".local/share/Tessery"));
  ::unsetenv("XDG_DATA_HOME");
}

// The folders may come to hold secrets (the preferences hold the password), so they are the
// user's alone whatever the umask; one that is there already keeps its mode.
TEST_F(PathsTest, MakesTheUserDataFolderWithAMissingDataHome) {
  // Umask 0 would leave the folders open, and umask 0277 would strip the owner's write and search
  // bits. Either way, each folder made must be exactly 0700, including the parents.
  for (const mode_t umask : {mode_t(0), mode_t(0277)}) {
    SCOPED_TRACE(umask);
    std::filesystem::remove_all(at(".local"));
    const mode_t previous = ::umask(umask);
    const std::string folder = hdi::core::userDataFolder("Tessery", true);
    ::umask(previous);
    for (const auto& made : {at(".local"), at(".local/share"), folder})
      EXPECT_EQ(FileMode(modeOf(made)), FileMode(0700)) << made;
  }
  ::chmod(at(".local/share/Tessery").c_str(), 0755);
  hdi::core::userDataFolder("Tessery", true);
  EXPECT_EQ(FileMode(modeOf(at(".local/share/Tessery"))), FileMode(0755));
}

TEST_F(PathsTest, MakesOneFolderWithItsPermissionBits) {
  struct Case {
    mode_t umask;
    unsigned asked;
    unsigned made;
  };
  // The mode made is the mode asked for with the umask's bits cleared: 0777 with umask 022 gives
  // 0755.
  for (const Case& c : {Case{0, 0777, 0777}, Case{0, 0770, 0770}, Case{022, 0777, 0755}}) {
    const std::string folder =
        at("made-" + std::to_string(c.asked) + "-" + std::to_string(c.umask));
    const mode_t previous = ::umask(c.umask);
    EXPECT_TRUE(hdi::core::makeFolder(folder, c.asked));
    ::umask(previous);
    EXPECT_EQ(FileMode(modeOf(folder)), FileMode(c.made)) << folder;
    // A folder that already exists makes the call fail.
    EXPECT_FALSE(hdi::core::makeFolder(folder, c.asked)) << "exists already";
  }
  EXPECT_FALSE(hdi::core::makeFolder(at("missing/child"), 0777)) << "no parents are made";
  EXPECT_FALSE(hdi::core::pathExists(at("missing")));
}

TEST_F(PathsTest, TellsWhetherAPathExistsIgnoringTrailingSeparators) {
  testing_support::writeFile(at("folder/file"), "x");
  EXPECT_TRUE(hdi::core::pathExists(at("folder")));
  // A doubled trailing separator still finds the folder.
  EXPECT_TRUE(hdi::core::pathExists(at("folder//")));
  EXPECT_TRUE(hdi::core::pathExists(at("folder/file")));
  EXPECT_TRUE(hdi::core::pathExists("/"));
  EXPECT_FALSE(hdi::core::pathExists(at("folder/other")));
  // A path that passes through a regular file does not exist, and neither does the empty path.
  EXPECT_FALSE(hdi::core::pathExists(at("folder/file/below")));
  EXPECT_FALSE(hdi::core::pathExists(""));
}

}  // namespace
