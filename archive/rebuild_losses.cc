#include "archive/rebuild_losses.h"

#include <algorithm>

#include "archive/names_ignoring_case.h"

namespace tcask {
namespace {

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
          return sameNameIgnoringCase(r.name, member.name) && r.crc == member.crc &&
                 r.size == member.size;
        }))
      continue;
    const bool replaced =
        any([&](const ZipMember& r) { return sameNameIgnoringCase(r.name, member.name); });
    const bool stemWritten = any([&](const ZipMember& r) {
      return sameNameIgnoringCase(stemOf(r.name), stemOf(member.name));
    });
    if (fontsLackFiles || (stemWritten && !replaced)) lost.push_back(member.name);
  }
  return lost;
}

}  // namespace tcask
