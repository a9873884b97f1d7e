// Reading the maker's answer to the version request, without a host: the number, the verdict
// for manual and automatic checks, the text a label can show, and the failure notice.
#include "update/version_answer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using qv::VersionVerdict;

// The cases follow strtod in the C locale: leading white space and a sign are skipped, an exponent
// is read, and reading stops at the first character that cannot continue the number, so "26 beta"
// gives 26 and "25,2" gives 25. Text with no number gives 0, and "1e999" overflows to infinity.
TEST(VersionAnswer, ReadsTheLeadingNumberAsTheCLibraryDoes) {
  const std::pair<const char*, double> cases[] = {
      {"25.1", 25.1},
      {"25.10", 25.1},
      {" \t\r\n26", 26},
      {"+3", 3},
      {"-1.0", -1},
      {"2.5e1", 25},
      {".5", 0.5},
      {"26 beta", 26},
      {"25,2", 25},  // only the point separates decimals in the answer
      {"", 0},
      {"abc", 0},
      {"<html>", 0},
      {"+-1", 0},
      {"1e999", INFINITY},
      {"-inf", -INFINITY},
  };
  for (const auto& [answer, expected] : cases)
    EXPECT_EQ(qv::readVersionAnswer(answer), expected) << '"' << answer << '"';
  // NaN compares unequal to everything, itself included, so the NaN answers are checked with isnan
  // instead of going in the table above.
  EXPECT_TRUE(std::isnan(qv::readVersionAnswer("nan")));
  EXPECT_TRUE(std::isnan(qv::readVersionAnswer("NaN(1)")));
}

// The second argument says whether the check is manual. The cases put the boundary at 25.1:
// "25.10" is not newer, but "25.1000000001" is. Below that, a manual check gives Failed for an
// empty answer, NotANumber for NaN and UpToDate for the rest. An automatic check also tells apart
// exactly -1 (NotSupported, however it is written), zero or no number (NotListed), and any other
// lower value (NothingToSay).
TEST(VersionAnswer, JudgesManualAndAutomaticChecks) {
  const struct {
    const char* answer;
    VersionVerdict manual;
    VersionVerdict automatic;
  } cases[] = {
      {"", VersionVerdict::Failed, VersionVerdict::Failed},
      {"25.9", VersionVerdict::Newer, VersionVerdict::Newer},
      {"25.10", VersionVerdict::UpToDate, VersionVerdict::NothingToSay},
      {"25.1000000001", VersionVerdict::Newer, VersionVerdict::Newer},
      {"inf", VersionVerdict::Newer, VersionVerdict::Newer},
      {"-1", VersionVerdict::UpToDate, VersionVerdict::NotSupported},
      {"-1e0", VersionVerdict::UpToDate, VersionVerdict::NotSupported},
      {"-1.5", VersionVerdict::UpToDate, VersionVerdict::NothingToSay},
      {"0.0", VersionVerdict::UpToDate, VersionVerdict::NotListed},
      {"-0", VersionVerdict::UpToDate, VersionVerdict::NotListed},
      {"no number", VersionVerdict::UpToDate, VersionVerdict::NotListed},
      {" ", VersionVerdict::UpToDate, VersionVerdict::NotListed},
      {"-inf", VersionVerdict::UpToDate, VersionVerdict::NothingToSay},
      {"nan", VersionVerdict::NotANumber, VersionVerdict::NotANumber},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qv::judgeVersionAnswer(c.answer, true), c.manual) << '"' << c.answer << '"';
    EXPECT_EQ(qv::judgeVersionAnswer(c.answer, false), c.automatic) << '"' << c.answer << '"';
  }
}

TEST(VersionAnswer, ShowsTextAsReceivedAndEveryOtherByteAsAReplacementCharacter) {
  const std::string kReplacement = "\uFFFD";
  // The NUL case is built with an explicit length of three, because a literal alone would end at
  // the NUL. Tab, CR and LF pass through and other control bytes are replaced. In a malformed
  // sequence each byte gets its own replacement, so a three-byte surrogate yields three.
  const std::pair<std::string, std::string> cases[] = {
      {"26", "26"},
      {"26\r\n", "26\r\n"},
      {"a\tb", "a\tb"},
      {"caf\u00E9 \u20AC \U0001F600", "caf\u00E9 \u20AC \U0001F600"},
      {std::string("2\0"
                   "6",
                   3),
       "2" + kReplacement + "6"},
      {"\x1b[2J", kReplacement + "[2J"},
      {"\x7f", kReplacement},
      {"\xc2\x9b", kReplacement},  // a C1 control character
      {"\xff\xfe", kReplacement + kReplacement},
      {"\xc3(", kReplacement + "("},              // a lead byte without its continuation
      {"\xe2\x82", kReplacement + kReplacement},  // cut short at the end
      {"\xc0\xaf", kReplacement + kReplacement},  // an overlong "/"
      {"\xed\xa0\x80", kReplacement + kReplacement + kReplacement},  // a surrogate
      {"\xf4\x90\x80\x80",                                           // past U+10FFFF
       kReplacement + kReplacement + kReplacement + kReplacement},
  };
  for (const auto& [answer, expected] : cases)
    EXPECT_EQ(qv::printableAnswer(answer), expected) << testing::PrintToString(answer);
}

// A notice appears only for a manual check whose error text holds the exact phrase anywhere in it,
// with its case and final period. The notice is then the prefix followed by the whole error text;
// in every other case it is an empty string.
TEST(VersionAnswer, OnlyAManualCheckHearsThatTheComputerIsOffline) {
  const std::string kPrefix =
      "Unable to establish internet connection to check for Typecask plugin update: ";
  const struct {
    bool manual;
    const char* errorText;
    bool shown;
  } cases[] = {
      {true, "Internet appears to be offline.", true},
      {true, "Error -1009: Internet appears to be offline. (no route)", true},
      {false, "Internet appears to be offline.", false},
      {true, "internet appears to be offline.", false},
      {true, "Internet appears to be offline", false},
      {true, "Failed to connect to 127.0.0.1 port 9: Couldn't connect to server", false},
      {true, "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qv::versionRequestFailureNotice(c.manual, c.errorText),
              c.shown ? kPrefix + c.errorText : "")
        << c.manual << " " << c.errorText;
}

}  // namespace
