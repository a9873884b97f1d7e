// The maker's answer to the version request is outside input: it is read as a number and
// shown as text. Whatever the bytes, reading must not fail, the verdict must follow the
// number, and the shown text must be well-formed UTF-8 without control characters other than
// tab and the line breaks, keeping such text as it came.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/product_version.h"
#include "update/version_answer.h"

namespace {

// Well-formed UTF-8 after the table of the Unicode standard (3.9, table 3-7), without C0 and
// C1 controls other than tab, CR and LF, and without DEL.
bool isShowable(const std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char a = s[i];
    const auto within = [&](size_t k, unsigned lo, unsigned hi) {
      return i + k < n && s[i + k] >= lo && s[i + k] <= hi;
    };
    if (a < 0x80) {
      if ((a < 0x20 && a != '\t' && a != '\n' && a != '\r') || a == 0x7F) return false;
      i += 1;
    } else if (a >= 0xC2 && a <= 0xDF && within(1, 0x80, 0xBF)) {
      if (a == 0xC2 && s[i + 1] <= 0x9F) return false;
      i += 2;
    } else if ((a == 0xE0 && within(1, 0xA0, 0xBF)) ||
               (((a >= 0xE1 && a <= 0xEC) || a == 0xEE || a == 0xEF) && within(1, 0x80, 0xBF)) ||
               (a == 0xED && within(1, 0x80, 0x9F))) {
      if (!within(2, 0x80, 0xBF)) return false;
      i += 3;
    } else if ((a == 0xF0 && within(1, 0x90, 0xBF)) ||
               (a >= 0xF1 && a <= 0xF3 && within(1, 0x80, 0xBF)) ||
               (a == 0xF4 && within(1, 0x80, 0x8F))) {
      if (!within(2, 0x80, 0xBF) || !within(3, 0x80, 0xBF)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);

  const double version = qv::readVersionAnswer(answer);
  for (bool manual : {true, false}) {
    const qv::VersionVerdict verdict = qv::judgeVersionAnswer(answer, manual);
    const bool newer = version > qv::currentVersion;
    if (answer.empty() != (verdict == qv::VersionVerdict::Failed)) __builtin_trap();
    if (!answer.empty() && newer != (verdict == qv::VersionVerdict::Newer)) __builtin_trap();
    if (!answer.empty() && std::isnan(version) != (verdict == qv::VersionVerdict::NotANumber))
      __builtin_trap();
  }

  const std::string shown = qv::printableAnswer(answer);
  if (!isShowable(shown)) __builtin_trap();
  if (isShowable(answer) && shown != answer) __builtin_trap();
  if (qv::printableAnswer(shown) != shown) __builtin_trap();

  qv::versionRequestFailureNotice(true, answer);
  return 0;
}
