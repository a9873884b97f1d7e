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
  std::vector<std::string> lost;
  for (const ZipMember& member : archived) {
    const std::string name = foldedName(member.name);
    bool kept = false, replaced = false, outlineWritten = false;
    for (size_t i = 0; i < rebuilt.size(); ++i) {
      const bool sameName = rebuiltNames[i] == name;
      kept = kept || (sameName && rebuilt[i].crc == member.crc && rebuilt[i].size == member.size);
      replaced = replaced || sameName;
      outlineWritten =
          outlineWritten || (isType1Outline(rebuiltNames[i]) && sameStem(rebuiltNames[i], name));
    }
    if (kept) continue;
    if (fontsLackFiles || (isType1Metrics(name) && outlineWritten && !replaced))
      lost.push_back(member.name);
  }
  return lost;
}

}  // namespace tcask
