// Code run as another user of the computer, in a child process: only root may switch users, and
// for the other user permission bits hold, as they do not for root.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// What `body` answers, run in a child process as the user `uid` of group `gid`, also a member of
// `groups`; nothing where the child could not become that user or did not end normally.
std::optional<std::string> asUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                  const std::function<std::string()>& body);

// As asUser, in a mount namespace of the child's own, where `mount` (run as root before the
// switch, with bindOver and hideFolder) changes what the child sees. Nothing where the child did
// not end normally; `refusal` says why where the namespace or a mount could not be made.
std::optional<std::string> asUserWithMounts(const std::function<bool()>& mount, uid_t uid,
                                            gid_t gid, const std::vector<gid_t>& groups,
                                            const std::function<std::string()>& body,
                                            std::string& refusal);
// For `mount`: `file` seen in place of `over`; an empty folder seen in place of `folder`.
bool bindOver(const std::filesystem::path& file, const std::filesystem::path& over);
bool hideFolder(const std::filesystem::path& folder);

// True when the child could become the user nobody (group nogroup, also a member of `groups`)
// and `body` answered true.
bool asNobody(const std::function<bool()>& body, const std::vector<gid_t>& groups = {});

// Files and folders of a user (root may give them to anyone), in the group of the user's name:
// nogroup for nobody, else the group whose number is the user's.
// A folder of `owner` with `mode`, made where missing, with the folders missing on the way
// (theirs too, 0755); or a file or folder that is there, given to them.
void makeOwnedFolder(const std::filesystem::path& path, uid_t owner, mode_t mode);
void makeOwnedFile(const std::filesystem::path& file, const std::string& text, uid_t owner,
                   mode_t mode);
// A symbolic link of `owner` at `link`, to `target`.
void makeOwnedLink(const std::filesystem::path& target, const std::filesystem::path& link,
                   uid_t owner);

}  // namespace testing_support
