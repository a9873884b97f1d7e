/*
 * Holds text helpers. replaceAll substitutes each match from left to right, and parseDecimal reads
 * a number with either decimal mark under the "C" numeric locale.
 */
#include "base/string_utils.h"

#include <clocale>
#include <cstdio>

namespace qv {

std::string replaceAll(std::string text, std::string search, std::string replacement) {
  if (search.empty()) return text;
  size_t position = text.find(search);
  while (position != std::string::npos) {
    text.replace(position, search.size(), replacement);
    // The search resumes past the inserted text, so replacing "a" with "aa" in "aa" gives "aaaa"
    // and ends.
    position = text.find(search, position + replacement.size());
  }
  return text;
}

bool parseDecimal(const std::string& text, double& value) {
  if (text.empty()) return false;
  const std::string working = replaceAll(text, ",", ".");
  // "%lf" as in the "C" locale, whatever locale the host has set for the process.
  locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
  // If newlocale fails, sscanf reads under whatever locale is current, and no locale is restored
  // or freed.
  locale_t previous = cLocale ? uselocale(cLocale) : locale_t(0);
  double read = 0.0;
  const int converted = std::sscanf(working.c_str(), "%lf", &read);
  if (cLocale) {
    uselocale(previous);
    freelocale(cLocale);
  }
  if (converted != 1) return false;
  value = read;
  return true;
}

}  // namespace qv
