#include "archive/rebuild_losses.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "archive/names_ignoring_case.h"

namespace tcask {
namespace {

// Where the extension starts; a name that starts with its only dot has none.
size_t stemLength(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

// Whole stems: "EuroBold.pfm" is no file of "Euro.pfb".
bool sameStem(const std::string& a, const std::string& b) {
  return a.compare(0, stemLength(a), b, 0, stemLength(b)) == 0;
}

// Of folded names, so the extensions compare as lowercase.
bool hasExtension(const std::string& folded, std::initializer_list<std::string_view> extensions) {
  const std::string_view extension = std::string_view(folded).substr(stemLength(folded));
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

bool isType1Metrics(const std::string& folded) {
  return hasExtension(folded, {".pfm", ".afm", ".inf"});
}

bool isType1Outline(const std::string& folded) {
  return hasExtension(folded, {".pfb", ".pfa"});
}

}  // namespace

std::vector<std::string> lostMembers(const std::vector<ZipMember>& archived,
                                     const std::vector<ZipMember>& rebuilt, bool fontsLackFiles) {
  std::vector<std::string> rebuiltNames;
  for (const ZipMember& member : rebuilt) rebuiltNames.push_back(foldedName(member.name));
  const auto written = [&](const std::string& folded) {
    return std::find(rebuiltNames.begin(), rebuiltNames.end(), folded) != rebuiltNames.end();
  };
  std::vector<std::string> names;
  std::vector<bool> kept;
  for (const ZipMember& member : archived) {
    names.push_back(foldedName(member.name));
    bool same = false;
    for (size_t i = 0; i < rebuilt.size(); ++i)
      same = same || (rebuiltNames[i] == names.back() && rebuilt[i].crc == member.crc &&
                      rebuilt[i].size == member.size);
    kept.push_back(same);
  }
  const auto outlineKept = [&](const std::string& metrics) {
    for (size_t i = 0; i < archived.size(); ++i)
      if (kept[i] && isType1Outline(names[i]) && sameStem(names[i], metrics)) return true;
    return false;
  };
  std::vector<std::string> lost;
  for (size_t i = 0; i < archived.size(); ++i) {
    if (kept[i]) continue;
    if (fontsLackFiles || (isType1Metrics(names[i]) && !written(names[i]) && outlineKept(names[i])))
      lost.push_back(archived[i].name);
  }
  return lost;
}

}  // namespace tcask
