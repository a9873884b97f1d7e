// The names under which files that share a name are all kept in the flat ZIP.
#include "archive/numbered_name.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace {

std::string repeated(const std::string& text, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += text;
  return out;
}

TEST(NumberedName, TheNumberGoesBeforeTheExtensionWithinTheLongestName) {
  const std::string e = "\u00e9", mark = "e\u0301", twoMarks = "e\u0301\u0323";
  const struct {
    std::string name;
    int number;
    std::string numbered;
  } cases[] = {
      {"Font.ttf", 2, "Font 2.ttf"},
      {"Font", 3, "Font 3"},
      {".fonts", 2, ".fonts 2"},
      {"Font.Bold.otf", 12, "Font.Bold 12.otf"},
      {repeated("a", 251) + ".ttf", 2, repeated("a", 249) + " 2.ttf"},
      {repeated("a", 251) + ".ttf", 10, repeated("a", 248) + " 10.ttf"},
      {repeated("a", 250) + ".ttf", 2, repeated("a", 249) + " 2.ttf"},
      {repeated("a", 249) + ".ttf", 2, repeated("a", 249) + " 2.ttf"},
      // Cut between characters: not inside "é", nor between a letter and its marks.
      {repeated(e, 125) + "x.ttf", 2, repeated(e, 124) + " 2.ttf"},
      {"xx" + repeated(mark, 83) + ".ttf", 2, "xx" + repeated(mark, 82) + " 2.ttf"},
      {"x" + repeated(twoMarks, 50) + ".ttf", 2, "x" + repeated(twoMarks, 49) + " 2.ttf"},
      // An extension that leaves no room for a stem is cut as the name is.
      {"a." + repeated("b", 253), 2, "a." + repeated("b", 251) + " 2"},
      {"Font." + repeated("b", 252), 2, "Font." + repeated("b", 248) + " 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string numbered = tcask::numberedName(c.name, c.number);
    EXPECT_EQ(numbered, c.numbered);
    EXPECT_LE(numbered.size(), tcask::kLongestFileName);
    EXPECT_TRUE(g_utf8_validate(numbered.data(), gssize(numbered.size()), nullptr));
  }
}

}  // namespace
