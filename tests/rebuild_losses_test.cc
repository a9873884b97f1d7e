// What a rebuilt ZIP loses of the one it replaces.
#include "archive/rebuild_losses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// lostMembers lists the archived members that nothing in the rebuild keeps. The case names show
// ZipMember holding a name, a CRC-32 and a size. Names match ignoring case and Unicode form. With
// fontsLackFiles true, only the same name with the same CRC-32 and size keeps a member. With it
// false, a member is lost only where it is an .pfm, .afm or .inf file whose outline is rebuilt
// with the same stem, CRC-32 and size while the file itself is not written.
TEST(RebuildLosses, AMemberIsLostOnlyWhereNothingKeepsIt) {
  using tcask::ZipMember;
  const ZipMember font{"Font.ttf", 1, 10};
  const ZipMember outline{"Euro.pfb", 2, 20};
  const ZipMember metrics{"Euro.pfm", 3, 30};
  // Each row pairs the archive's members and the rebuild's with the flag, and gives the names
  // expected lost, in order.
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
      {"the stem ignoring case",
       {{"EURO.PFB", 2, 20}, {"EURO.PFM", 3, 30}},
       {{"euro.pfb", 2, 20}},
       false,
       {"EURO.PFM"}},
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
      {"written again, named in another Unicode form",
       {{"C\u0327e\u0301.otf", 5, 50}},
       {{"\u00e7\u00c9.OTF", 5, 50}},
       true,
       {}},
      {"a metrics file, its stem in another Unicode form",
       {{"Caf\u00e9.pfa", 2, 20}, {"Cafe\u0301.afm", 3, 30}},
       {{"CAF\u00c9.PFA", 2, 20}},
       false,
       {"Cafe\u0301.afm"}},
      {"an .inf file beside its outline",
       {outline, {"Euro.inf", 3, 30}},
       {outline},
       false,
       {"Euro.inf"}},
      // Its outline is another font's, or the font's in another format.
      {"a metrics file whose outline the rebuild writes anew",
       {outline, metrics},
       {{"Euro.pfb", 7, 70}, {"Euro.afm", 8, 80}},
       false,
       {}},
      {"a metrics file whose outline is left out for another format",
       {outline, metrics},
       {{"Euro.pfa", 7, 70}, {"Euro.afm", 8, 80}},
       false,
       {}},
      {"a metrics file without its outline in the archive", {metrics}, {outline}, false, {}},
      {"a metrics file beside an outline of a longer stem",
       {{"EuroBold.pfb", 2, 20}, metrics},
       {{"EuroBold.pfb", 2, 20}},
       false,
       {}},
      {"a metrics file of a longer stem beside an outline",
       {outline, {"EuroBold.pfm", 3, 30}},
       {outline},
       false,
       {}},
      {"the same name and CRC-32 with another size",
       {font},
       {{"Font.ttf", 1, 11}},
       true,
       {"Font.ttf"}},
      {"a metrics file whose outline is written with its CRC-32 and another size",
       {outline, metrics},
       {{"Euro.pfb", 2, 21}},
       false,
       {}},
      // Two fonts, or one font in another format.
      {"an outline file sharing its stem with one written",
       {{"Foo.otf", 6, 60}},
       {{"Foo.ttf", 7, 70}},
       false,
       {}},
      {"an outline file sharing its stem with a Type 1 outline written",
       {{"Euro.otf", 6, 60}},
       {outline},
       false,
       {}},
      {"a metrics file whose stem only an outline of another format has",
       {metrics},
       {{"Euro.otf", 6, 60}},
       false,
       {}},
  };
  // The trace names the row in any failure, and the lists are compared in order.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tcask::lostMembers(c.archived, c.rebuilt, c.fontsLackFiles), c.lost);
  }
}

}  // namespace
