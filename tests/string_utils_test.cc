#include "base/string_utils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ReplaceCase {
  const char* text;
  const char* search;
  const char* replacement;
  const char* expected;
};

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanningInsertedText) {
  const ReplaceCase cases[] = {
      {"aaaa", "aa", "b", "bb"},
      {"aaa", "aa", "a", "aa"},
      {"abb", "ab", "a", "ab"},  // the new "ab" formed with the next "b" stays
      {"a", "a", "aa", "aa"},    // a replacement holding the search text ends
      {"x,y,,z", ",", "", "xyz"},
      {"", "a", "b", ""},
      {"nothing here", "$appVer", "28", "nothing here"},
      {"$appVer and $appVer", "$appVer", "28", "28 and 28"},
      {"line\nbreak\n", "\n", "; ", "line; break; "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qv::replaceAll(c.text, c.search, c.replacement), c.expected)
        << "replacing \"" << c.search << "\" in \"" << c.text << "\"";
}

TEST(ParseDecimal, ReadsTheLeadingNumberWithCommaOrPoint) {
  const std::pair<const char*, double> cases[] = {
      {"30", 30},
      {"1,5", 1.5},
      {" 2.5", 2.5},
      {"-7", -7},
      {"1e3", 1000},
      {"1.234,5", 1.234},  // the comma becomes a second point, which ends the
                           // number
      {"12 days", 12},
      {"12abc", 12},
      {"\t45", 45},
      {"0x10", 16},
  };
  for (const auto& [text, expected] : cases) {
    double value = -1;
    EXPECT_TRUE(qv::parseDecimal(text, value)) << text;
    EXPECT_DOUBLE_EQ(value, expected) << text;
  }
}

TEST(ParseDecimal, ReadsInfinityAndNotANumberAsTheCLibraryDoes) {
  double value = 0;
  ASSERT_TRUE(qv::parseDecimal("inf", value));
  EXPECT_TRUE(std::isinf(value));
  ASSERT_TRUE(qv::parseDecimal("nan", value));
  EXPECT_TRUE(std::isnan(value));
}

TEST(ParseDecimal, FailsWithoutTouchingTheValue) {
  for (const char* text : {"", "   ", "abc", ",", "days 12", "-"}) {
    double value = 42.5;
    EXPECT_FALSE(qv::parseDecimal(text, value)) << '"' << text << '"';
    EXPECT_EQ(value, 42.5) << '"' << text << '"';
  }
}

}  // namespace
