#include "archive/rebuild_losses.h"

#include <algorithm>

namespace tcask {
namespace {

// Names are compared ignoring ASCII case: the file systems where such ZIPs are most often
// opened do.
bool sameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

std::string stemOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

std::vector<std::string> lostMembers(const std::vector<ZipMember>& archived,
                                     const std::vector<ZipMember>& rebuilt, bool fontsLackFiles) {
  std::vector<std::string> lost;
  for (const ZipMember& member : archived) {
    const auto any = [&rebuilt](auto predicate) {
      return std::any_of(rebuilt.begin(), rebuilt.end(), predicate);
    };
    if (any([&](const ZipMember& r) {
          return sameName(r.name, member.name) && r.crc == member.crc && r.size == member.size;
        }))
      continue;
    const bool replaced = any([&](const ZipMember& r) { return sameName(r.name, member.name); });
    const bool stemWritten =
        any([&](const ZipMember& r) { return sameName(stemOf(r.name), stemOf(member.name)); });
    if (fontsLackFiles || (stemWritten && !replaced)) lost.push_back(member.name);
  }
  return lost;
}

}  // namespace tcask
