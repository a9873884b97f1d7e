#include "base/string_utils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/documents.h"
#include "support/session.h"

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

// The host may run with a locale whose decimal separator is a comma. The machine may have no
// such locale, so the test builds one: a source with only LC_NUMERIC, compiled into a folder
// that LOCPATH names.
class ParseDecimalUnderACommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    testing_support::commandOutput("command -v localedef >/dev/null", &status);
    if (status != 0) GTEST_SKIP() << "localedef is not installed: no locale can be built";
    const auto source = home.path() / "comma";
    testing_support::writeFile(source,
                               "LC_NUMERIC\n"
                               "decimal_point \"<U002C>\"\n"
                               "thousands_sep \"<U002E>\"\n"
                               "grouping 3;3\n"
                               "END LC_NUMERIC\n");
    std::filesystem::create_directories(home.path() / "locales");
    // -c: the categories the source leaves out only warn (exit status 1).
    const std::string output = testing_support::commandOutput(
        "localedef -c -i " + testing_support::shellQuoted(source.string()) + " " +
            testing_support::shellQuoted((home.path() / "locales/comma").string()) + " 2>&1",
        &status);
    ASSERT_TRUE(std::filesystem::exists(home.path() / "locales/comma/LC_NUMERIC"))
        << "localedef built no locale (it needs the charmaps of the package locales):\n"
        << output;
    if (const char* path = std::getenv("LOCPATH")) previousLocPath = path;
    ::setenv("LOCPATH", (home.path() / "locales").c_str(), 1);
    previousLocale = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "comma"), nullptr);
    // The locale is in force: the C library itself now reads a comma and stops at a point.
    double value = 0;
    ASSERT_EQ(std::sscanf("1,5", "%lf", &value), 1);
    ASSERT_EQ(value, 1.5);
  }
  void TearDown() override {
    if (!previousLocale.empty()) std::setlocale(LC_NUMERIC, previousLocale.c_str());
    if (previousLocPath)
      ::setenv("LOCPATH", previousLocPath->c_str(), 1);
    else
      ::unsetenv("LOCPATH");
  }

  testing_support::TemporaryHome home;
  std::string previousLocale;
  std::optional<std::string> previousLocPath;
};

TEST_F(ParseDecimalUnderACommaLocale, ReadsAsInTheCLocale) {
  const std::pair<const char*, double> cases[] = {
      {"1,5", 1.5},
      {"2.5", 2.5},
      {"1.234,5", 1.234},
      {"45", 45},
  };
  for (const auto& [text, expected] : cases) {
    double value = -1;
    EXPECT_TRUE(qv::parseDecimal(text, value)) << text;
    EXPECT_DOUBLE_EQ(value, expected) << text;
  }
}

}  // namespace
