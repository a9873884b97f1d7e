// What a rebuilt ZIP loses of the one it replaces.
#include "archive/rebuild_losses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RebuildLosses, AMemberIsLostOnlyWhereNothingKeepsIt) {
  using tcask::ZipMember;
  const ZipMember font{"Font.ttf", 1, 10};
  const ZipMember outline{"Euro.pfb", 2, 20};
  const ZipMember metrics{"Euro.pfm", 3, 30};
  const struct {
    const char* what;
    std::vector<ZipMember> archived, rebuilt;
    bool fontsLackFiles;
    std::vector<std::string> lost;
  } cases[] = {
      {"written again", {font}, {font}, true, {}},
      {"written again, named in another case", {font}, {{"font.TTF", 1, 10}}, true, {}},
      // Another font's file may hold the same bytes.
      {"the same bytes under another name", {font}, {{"Other.ttf", 1, 10}}, true, {"Font.ttf"}},
      {"two names that changed places",
       {font, {"Font 2.ttf", 4, 40}},
       {{"Font.ttf", 4, 40}, {"Font 2.ttf", 1, 10}},
       false,
       {}},
      {"left out while a font lacks a file", {font, outline}, {outline}, true, {"Font.ttf"}},
      {"its font left the text", {font, outline}, {outline}, false, {}},
      {"another file of a font still written", {outline, metrics}, {outline}, false, {"Euro.pfm"}},
      {"the stem ignoring case", {{"EURO.PFM", 3, 30}}, {{"euro.pfb", 2, 20}}, false, {"EURO.PFM"}},
      {"a new version of the file", {font}, {{"Font.ttf", 9, 12}}, false, {}},
      {"a new version of the file, named in another case",
       {font},
       {{"FONT.ttf", 9, 12}},
       false,
       {}},
      {"a new version of a metrics file, named in another case",
       {outline, metrics},
       {outline, {"EURO.PFM", 9, 31}},
       false,
       {}},
      // Another font's file may have taken the name.
      {"other bytes under its name while a font lacks a file",
       {font},
       {{"Font.ttf", 9, 12}},
       true,
       {"Font.ttf"}},
      {"other bytes of the same size under its name while a font lacks a file",
       {font},
       {{"Font.ttf", 9, 10}},
       true,
       {"Font.ttf"}},
      {"nothing rebuilt, no font lacking", {font}, {}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tcask::lostMembers(c.archived, c.rebuilt, c.fontsLackFiles), c.lost);
  }
}

}  // namespace
