// Reading the maker's answer to the version request. The answer is outside input: it is only
// read as a number and shown as text, and these functions need no host, so they can be fuzzed.
#pragma once

#include <string>

namespace qv {

// What an answer means for the user, given whether the user asked for the check.
enum class VersionVerdict {
  Failed,        // an empty answer: the check failed
  Newer,         // a newer version exists: the update dialog offers it
  UpToDate,      // a manual check found nothing newer: the update dialog says so
  NotSupported,  // an automatic check was answered -1
  NotListed,     // an automatic check was answered 0, or with text that is no number
  NothingToSay,  // an automatic check found nothing newer
  NotANumber,    // the answer began with "nan": nothing is shown and nothing changes
};

// The number at the start of the answer, read as the C library reads a double in the "C"
// locale: leading white space skipped, an optional sign, "." as the decimal point, an optional
// exponent, "inf" and "nan" accepted. A text that does not begin with a number reads as 0.
double readVersionAnswer(const std::string& answer);

VersionVerdict judgeVersionAnswer(const std::string& answer, bool manual);

// What a failed version request tells the user, or empty for nothing: only a user who asked
// hears of it, and only when the failure says that the computer is offline.
std::string versionRequestFailureNotice(bool manual, const std::string& errorText);

// The answer as a label can show it: bytes that are not UTF-8, and control characters other
// than tab and the line breaks, each become U+FFFD. Anything else stays as received.
std::string printableAnswer(const std::string& answer);

}  // namespace qv
