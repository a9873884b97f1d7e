// Code run as another user of the computer, in a child process: only root may switch users, and
// for the other user permission bits hold, as they do not for root.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// What `body` answers, run in a child process as the user `uid` of group `gid`, also a member of
// `groups`; nothing where the child could not become that user or did not end normally.
std::optional<std::string> asUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                  const std::function<std::string()>& body);

// True when the child could become the user nobody (group nogroup, also a member of `groups`)
// and `body` answered true.
bool asNobody(const std::function<bool()>& body, const std::vector<gid_t>& groups = {});

}  // namespace testing_support
