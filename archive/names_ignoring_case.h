// File names compared ignoring ASCII case: where the archive's ZIPs are most often opened,
// "Font.ttf" and "font.ttf" name one file.
#pragma once

#include <algorithm>
#include <string>

namespace tcask {

inline char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// An order for sets of such names.
struct NameIgnoringCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return (unsigned char)lowerAscii(x) < (unsigned char)lowerAscii(y);
    });
  }
};

}  // namespace tcask
