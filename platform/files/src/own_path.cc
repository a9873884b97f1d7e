#include "files/own_path.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <vector>

#include "access_rights.h"
#include "files/place.h"
#include "files/private_folder.h"
#include "files/replacing_file.h"
#include "internal.h"

namespace files {
namespace {

// Whom a part on the way may belong to.
enum class Owners { UserOrRoot, UserOnly };

struct Part {
  std::string name;
  Owners owners;
  bool mayMake;  // a folder of the path itself; never one a link points to
};

// What a walk is for: a folder to open, or a file to read or replace, or only a check.
enum class Goal { Folder, File, Check };

std::vector<std::string> namesOf(const std::string& path) {
  std::vector<std::string> names;
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, end - start);
    if (!name.empty() && name != ".") names.push_back(name);
    start = end + 1;
  }
  return names;
}

std::string absolute(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  return error ? std::string() : (current / path).string();
}

bool ownedAsAllowed(const struct stat& info, Owners owners) {
  return info.st_uid == ::geteuid() || (owners == Owners::UserOrRoot && info.st_uid == 0);
}

// Whether another user has `group` as primary group; also where the users cannot all be listed,
// since nothing then shows that no one has.
bool anotherUsersPrimaryGroup(gid_t group) {
  std::vector<char> text(16384);
  struct passwd entry {};
  struct passwd* user = nullptr;
  bool found = false;
  ::setpwent();
  int error = 0;
  while ((error = ::getpwent_r(&entry, text.data(), text.size(), &user)) == 0 && user)
    if (user->pw_gid == group && user->pw_uid != ::geteuid()) found = true;
  ::endpwent();
  return found || (error != 0 && error != ENOENT);
}

// Whether `group` is the user's own private group: the user's primary group, named after the
// user, that no other user has, as a listed member or as primary group; as systems that give
// each user a group of their own make it (and then make folders its group may write, under
// umask 002).
bool usersPrivateGroup(gid_t group) {
  if (group != ::getegid()) return false;
  std::vector<char> userText(16384), groupText(16384);
  struct passwd userEntry {};
  struct group groupEntry {};
  struct passwd* user = nullptr;
  struct group* found = nullptr;
  if (::getpwuid_r(::geteuid(), &userEntry, userText.data(), userText.size(), &user) != 0 ||
      !user || ::getgrgid_r(group, &groupEntry, groupText.data(), groupText.size(), &found) != 0 ||
      !found || std::strcmp(found->gr_name, user->pw_name) != 0)
    return false;
  for (char** member = found->gr_mem; *member; ++member)
    if (std::strcmp(*member, user->pw_name) != 0) return false;
  return !anotherUsersPrimaryGroup(group);
}

// Whether a named user or named group entry of the access ACL of `folder` (opened by path only)
// grants another user write that the ACL's mask lets through: with an ACL the mode's group bits
// show only the mask, so a folder of the user's private group may still let others write it. An
// entry naming the user or the user's private group lets no one else. An ACL that cannot be
// read, or that is not laid out as the system keeps it, counts as letting them: nothing shows
// that it does not.
bool aclLetsOthersWrite(int folder) {
  // The layout of system.posix_acl_access: a 4-byte version, then 8-byte entries (tag, perm, id),
  // little-endian.
  constexpr uint32_t kVersion = 2;
  constexpr uint16_t kUser = 0x02, kGroup = 0x08, kMask = 0x10, kWrite = 0x02;
  constexpr size_t kHeader = 4, kEntry = 8;
  std::string acl;
  if (!internal::readAccessAclOfPathOnly(folder, acl)) return true;
  if (acl.empty()) return false;  // none, or a file system that keeps none
  const auto number = [&acl](size_t at, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = bytes; i-- > 0;) value = value << 8 | uint8_t(acl[at + i]);
    return value;
  };
  if (acl.size() < kHeader || (acl.size() - kHeader) % kEntry != 0 || number(0, 4) != kVersion)
    return true;
  bool namedWrite = false;
  uint32_t mask = kWrite;  // named entries come with a mask; without one nothing narrows them
  for (size_t at = kHeader; at < acl.size(); at += kEntry) {
    const uint32_t tag = number(at, 2), perm = number(at + 2, 2), id = number(at + 4, 4);
    if (tag == kMask) mask = perm;
    if (!(perm & kWrite)) continue;
    if ((tag == kUser && id != ::geteuid()) || (tag == kGroup && !usersPrivateGroup(id)))
      namedWrite = true;
  }
  return namedWrite && (mask & kWrite);
}

// Whether someone but the user may rename what the folder holds: others may write it, or a group
// that is not the user's alone, or another named in its ACL, and it is not sticky.
bool othersMayRename(int folder, const struct stat& info) {
  if (info.st_mode & S_ISVTX) return false;
  if (info.st_mode & S_IWOTH) return true;
  if (!(info.st_mode & S_IWGRP)) return false;
  return !usersPrivateGroup(info.st_gid) || aclLetsOthersWrite(folder);
}

OwnCheck outcome(OwnCheck::Outcome result, const std::string& part = {}, int error = 0) {
  OwnCheck check;
  check.outcome = result;
  check.part = part.empty() ? part : std::filesystem::path(part).lexically_normal().string();
  check.error = error;
  return check;
}

OwnCheck failed(int error, const std::string& part = {}) {
  return outcome(OwnCheck::Outcome::Failed, part, error);
}

// Walks from "/" to `path`, name by name, as own_path.h says. For Goal::Folder `here` ends at
// the folder; for Goal::File at the folder that holds the file, whose name is `name`.
class Walk {
 public:
  Walk(Goal goal, bool make, bool handedOnByName)
      : goal_(goal), make_(make), handedOnByName_(handedOnByName) {}

  OwnCheck run(const std::string& base, const std::string& path) {
    const std::string start = absolute(path);
    const auto baseNames = namesOf(absolute(base)), names = namesOf(start);
    if (start.empty() || !isAtOrBelow(base, path)) return failed(EINVAL, path);
    for (size_t i = 0; i < names.size(); ++i)
      parts_.push_back(
          {names[i], i + 1 < baseNames.size() ? Owners::UserOrRoot : Owners::UserOnly, true});
    if (!restartAtRoot()) return failed(errno, "/");
    int links = 0;
    while (!parts_.empty()) {
      const Part part = parts_.front();
      parts_.pop_front();
      const std::string walked = (std::filesystem::path(walked_) / part.name).string();
      const bool last = parts_.empty();
      Descriptor entry(::openat(here.get(), part.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      if (!entry.valid() && errno == ENOENT && make_ && part.mayMake &&
          !(last && goal_ != Goal::Folder)) {
        if (!makePrivateFolderAt(here.get(), part.name) && errno != EEXIST)
          return failed(errno, walked);
        entry.reset(::openat(here.get(), part.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      }
      if (!entry.valid()) {
        if (errno != ENOENT) return failed(errno, walked);
        // What is missing would be made the user's own.
        if (goal_ == Goal::Check) return outcome(OwnCheck::Outcome::Own);
        if (last && goal_ == Goal::File) return found(part.name, walked);
        return failed(ENOENT, walked);
      }
      struct stat info {};
      if (::fstat(entry.get(), &info) != 0) return failed(errno, walked);
      if (!ownedAsAllowed(info, part.owners)) return outcome(OwnCheck::Outcome::NotOwn, walked);
      if (S_ISLNK(info.st_mode)) {
        std::string target;
        if (++links > internal::kMaxLinks) return failed(ELOOP, walked);
        if (!internal::readLink(entry.get(), target)) return failed(errno, walked);
        follow(target, part.owners);
        if (!target.empty() && target.front() == '/' && !restartAtRoot()) return failed(errno, "/");
        continue;
      }
      if (last && goal_ != Goal::Folder) {
        if (goal_ == Goal::Check) return outcome(OwnCheck::Outcome::Own);
        return found(part.name, walked);
      }
      if (!S_ISDIR(info.st_mode)) return failed(ENOTDIR, walked);
      if (handedOnByName_ && othersMayRename(entry.get(), info))
        return outcome(OwnCheck::Outcome::Shared, walked);
      here = std::move(entry);
      walked_ = walked;
    }
    return outcome(OwnCheck::Outcome::Own);
  }

  Descriptor here;   // the folder the walk stands in
  std::string name;  // Goal::File: the file's name in it
  std::string file;  // and its path, as walked

 private:
  bool restartAtRoot() {
    here.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    walked_ = "/";
    struct stat info {};
    if (!here.valid() || ::fstat(here.get(), &info) != 0) return false;
    if (ownedAsAllowed(info, Owners::UserOrRoot)) return true;
    errno = EACCES;
    return false;
  }

  // The link's target takes its place: the folders on the way to it may be the user's or root's,
  // the target itself is held to the link's own rule.
  void follow(const std::string& target, Owners owners) {
    auto names = namesOf(target);
    if (names.empty()) names.push_back(".");
    for (size_t i = names.size(); i-- > 0;)
      parts_.push_front({names[i], i + 1 == names.size() ? owners : Owners::UserOrRoot, false});
  }

  OwnCheck found(const std::string& fileName, const std::string& walked) {
    name = fileName;
    file = walked;
    return outcome(OwnCheck::Outcome::Own);
  }

  Goal goal_;
  bool make_;
  bool handedOnByName_;
  std::deque<Part> parts_;
  std::string walked_;
};

}  // namespace

bool isAtOrBelow(const std::string& base, const std::string& path) {
  const auto baseNames = namesOf(absolute(base)), names = namesOf(absolute(path));
  return !baseNames.empty() && names.size() >= baseNames.size() &&
         std::equal(baseNames.begin(), baseNames.end(), names.begin());
}

OwnCheck checkOwnPath(const std::string& base, const std::string& path) {
  return Walk(Goal::Check, false, false).run(base, path);
}

OwnCheck openOwnFolder(const std::string& base, const std::string& folder, bool make,
                       bool handedOnByName, Descriptor* opened) {
  Walk walk(Goal::Folder, make, handedOnByName);
  const OwnCheck check = walk.run(base, folder);
  if (check.own() && opened) *opened = std::move(walk.here);
  return check;
}

OwnCheck readOwnFile(const std::string& base, const std::string& file, std::string& contents) {
  Walk walk(Goal::File, false, false);
  const OwnCheck check = walk.run(base, file);
  if (!check.own()) return check;
  // Not blocking: a pipe in the file's place is never waited on.
  Descriptor in(::openat(walk.here.get(), walk.name.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!in.valid() || ::fstat(in.get(), &info) != 0) return failed(errno, walk.file);
  if (info.st_uid != ::geteuid()) return outcome(OwnCheck::Outcome::NotOwn, walk.file);
  if (!S_ISREG(info.st_mode)) return failed(EINVAL, walk.file);
  std::string read;
  if (!internal::readAll(in.get(), read)) return failed(errno, walk.file);
  contents = std::move(read);
  return check;
}

OwnCheck replaceOwnFile(const std::string& base, const std::string& file,
                        const std::string& contents, bool makeFolders,
                        ReplacingFile::NewFileAccess access) {
  Walk walk(Goal::File, makeFolders, false);
  const OwnCheck check = walk.run(base, file);
  if (!check.own()) return check;
  struct stat info {};
  if (::fstatat(walk.here.get(), walk.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      info.st_uid != ::geteuid())
    return outcome(OwnCheck::Outcome::NotOwn, walk.file);
  // The file is checked again on the descriptor it is written through.
  ReplacingFile out(Place{std::move(walk.here), walk.name}, access, true);
  if (out.write(contents.data(), contents.size()) && out.commit()) return check;
  return failed(EIO, walk.file);
}

}  // namespace files
