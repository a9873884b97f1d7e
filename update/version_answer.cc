/*
 * Turns the raw answer to the version request into a verdict, a failure notice and text fit for a
 * label. The answer is first read as a C-locale number by readVersionAnswer. judgeVersionAnswer
 * then compares that number with currentVersion. printableAnswer re-walks the answer one UTF-8
 * sequence at a time with decodeUtf8 and swaps anything malformed or control for the replacement
 * character.
 */
#include "update/version_answer.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdint>

#include "base/product.h"
#include "base/product_version.h"

namespace qv {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kOfflineMarker[] = "Internet appears to be offline.";

// The "C" locale, made once: the maker's answer uses "." whatever locale the host has set.
locale_t cLocale() {
  // Built once on first use; if newlocale fails this stays null and readVersionAnswer falls back
  // to plain strtod.
  static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
  return locale;
}

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` and its code point; 0 when the bytes
// there are not one (overlong forms, surrogates and values past U+10FFFF included).
size_t decodeUtf8(const std::string& text, size_t at, uint32_t& codePoint) {
  // byte(0) is read before any length check, so callers must pass at < text.size().
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const size_t left = text.size() - at;
  const unsigned char lead = byte(0);
  size_t length = 0;
  uint32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if (!isContinuation(byte(i))) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  // For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80, so the length is
  // 2.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return 0;
  return length;
}

bool isControl(uint32_t codePoint) {
  if (codePoint == '\t' || codePoint == '\n' || codePoint == '\r') return false;
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

double readVersionAnswer(const std::string& answer) {
  const locale_t locale = cLocale();
  // strtod reads no number as 0, which is what an answer without one means.
  return locale ? strtod_l(answer.c_str(), nullptr, locale) : strtod(answer.c_str(), nullptr);
}

VersionVerdict judgeVersionAnswer(const std::string& answer, bool manual) {
  if (answer.empty()) return VersionVerdict::Failed;
  const double version = readVersionAnswer(answer);
  // A NaN fails both comparisons and falls to NotANumber; a manual check returns before -1 and 0
  // are given meaning.
  if (version > currentVersion) return VersionVerdict::Newer;
  if (!(version <= currentVersion)) return VersionVerdict::NotANumber;
  if (manual) return VersionVerdict::UpToDate;
  if (version == -1) return VersionVerdict::NotSupported;
  if (version == 0) return VersionVerdict::NotListed;
  return VersionVerdict::NothingToSay;
}

std::string versionRequestFailureNotice(bool manual, const std::string& errorText) {
  const std::string message = std::string("Unable to establish internet connection to check for ") +
                              kProductWord + " plugin update: " + errorText;
  // The fixed text never holds the marker, so only errorText can match.
  return manual && message.find(kOfflineMarker) != std::string::npos ? message : std::string();
}

std::string printableAnswer(const std::string& answer) {
  std::string shown;
  shown.reserve(answer.size());
  for (size_t at = 0; at < answer.size();) {
    uint32_t codePoint = 0;
    const size_t length = decodeUtf8(answer, at, codePoint);
    // A bad byte costs one step, so "\xC3A" keeps the 'A' after one replacement.
    if (length == 0 || isControl(codePoint)) {
      shown += kReplacement;
      at += length == 0 ? 1 : length;
    } else {
      shown.append(answer, at, length);
      at += length;
    }
  }
  return shown;
}

}  // namespace qv
