// File names compared as a case-insensitive disk compares them.
#include "archive/names_ignoring_case.h"

#include <gtest/gtest.h>

namespace {

// The names that open as one file where ZIPs are most often opened.
TEST(FoldedName, NamesOfOneFileFoldAlike) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"Font.ttf", "fONT.TTF", true},
      {"Zeta.ttf", "zeta.ttf", true},
      {"\u00c4rger.ttf", "\u00e4rger.ttf", true},
      {"\u00c7\u00e9.otf", "C\u0327e\u0301.otf", true},
      {"\u00c7\u00e9.otf", "c\u0327E\u0301.OTF", true},
      {"Stra\u00dfe.ttf", "STRASSE.ttf", true},
      {"Font.ttf", "Font 2.ttf", false},
      {"\u00e4rger.ttf", "arger.ttf", false},
      // Not UTF-8: ASCII letters alone fold, the first and the last of them too.
      {"F\xC4ont.ttf", "f\xC4ONT.ttf", true},
      {"A\xC4.ttf", "a\xC4.ttf", true},
      {"Z\xC4.ttf", "z\xC4.ttf", true},
      {"F\xC4ont.ttf", "F\xE4ont.ttf", false},
      {"[\xC4.ttf", "{\xC4.ttf", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tcask::foldedName(c.a) == tcask::foldedName(c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
