// What a replaced file's group and mode become when another user replaces it: the same rows
// for every writer (the host's save, the kit's replacing write). The owner stays; where the old
// group cannot be kept, the group gets no more than others have.
#pragma once

#include <sys/types.h>

#include <vector>

namespace testing_support {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

struct ReplacedFileMode {
  const char* what;
  uid_t owner;
  gid_t group;
  mode_t mode;
  std::vector<gid_t> writersGroups;  // besides its own; the writer is nobody
  gid_t groupAfter;
  mode_t modeAfter;
};

inline const std::vector<ReplacedFileMode>& replacedFileModes() {
  constexpr gid_t kGroup = 5000;
  static const std::vector<ReplacedFileMode> rows = {
      {"a group the writer is not in, which alone may read",
       kNobody,
       kGroup,
       0640,
       {},
       kNoGroup,
       0600},
      {"a group the writer is not in, and others may read",
       kNobody,
       kGroup,
       0644,
       {},
       kNoGroup,
       0644},
      {"a group the writer is not in, which may write", kNobody, kGroup, 0664, {}, kNoGroup, 0644},
      {"a group the writer is in", kNobody, kGroup, 0640, {kGroup}, kGroup, 0640},
      {"only the group may write, and the writer is in it",
       0,
       kGroup,
       0460,
       {kGroup},
       kGroup,
       0460},
      // Root's file: a new one could not keep its owner, so it is written in place.
      {"root's file that only others may write", 0, kGroup, 0446, {}, kGroup, 0446},
  };
  return rows;
}

}  // namespace testing_support
