/*
 * Finds the archived members a rebuild would drop. An archived member counts as kept only when a
 * rebuilt member matches its folded name, CRC and size. Any other member is lost either whenever
 * fonts lack files, or only as Type 1 metrics left without their outline.
 */
#include "archive/rebuild_losses.h"

#include <algorithm>

#include "archive/names_ignoring_case.h"
#include "archive/type1_names.h"

namespace tcask {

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
    // Example: Euro.pfb is kept and Euro.afm is gone from the rebuilt ZIP, so euro.afm is lost.
    // Had the rebuild written euro.afm with other bytes, it would be a new version and not lost.
    if (fontsLackFiles || (isType1Metrics(names[i]) && !written(names[i]) && outlineKept(names[i])))
      lost.push_back(archived[i].name);
  }
  return lost;
}

}  // namespace tcask
