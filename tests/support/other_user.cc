/*
 * Runs a test callback in a forked child that drops root to a given user and groups, optionally
 * first inside a private mount namespace with test mounts. The child writes the callback's string
 * to a pipe and exits with a code; the parent maps that code to an answer, to nothing, or to a
 * refusal reason. As root, it also gives folders, files and links to a chosen user.
 */
#include "support/other_user.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/replaced_file_modes.h"
#include "support/session.h"

namespace testing_support {

namespace {

// The child's exit codes; `asUserWithMounts` turns `kNoNamespace` and `kNoMount` into refusal
// texts.
enum ChildExit { kAnswered = 0, kFailed = 1, kNoNamespace = 2, kNoMount = 3 };

// `body`'s answer from a child that became the user, after `prepare` where given; the child's
// exit status in `exit`.
std::optional<std::string> answerOfChild(const std::function<bool()>& prepare, uid_t uid, gid_t gid,
                                         const std::vector<gid_t>& groups,
                                         const std::function<std::string()>& body, int& exit) {
  exit = -1;
  int answer[2];
  if (::pipe(answer) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    // `prepare` runs while the child is still root, because mounting needs that right.
    if (prepare) {
      // Private first, so that what is mounted stays in this namespace.
      if (::unshare(CLONE_NEWNS) != 0 ||
          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        ::_exit(kNoNamespace);
      if (!prepare()) ::_exit(kNoMount);
    }
    // Groups, then gid, then uid: once `setresuid` drops root, the other two calls would be
    // refused.
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0)
      ::_exit(kFailed);
    const std::string text = body();
    // The whole answer must go in one write; a short write counts as a failure.
    const bool written = ::write(answer[1], text.data(), text.size()) == ssize_t(text.size());
    ::_exit(written ? kAnswered : kFailed);
  }
  ::close(answer[1]);
  std::string text;
  char buffer[4096];
  // The parent reads until EOF, which comes when the child exits. Reading before `waitpid` keeps a
  // long answer from blocking the child on a full pipe.
  for (ssize_t got; (got = ::read(answer[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, size_t(got));
  ::close(answer[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return std::nullopt;
  exit = WEXITSTATUS(status);
  if (exit != kAnswered) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> asUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                  const std::function<std::string()>& body) {
  int exit = 0;
  return answerOfChild({}, uid, gid, groups, body, exit);
}

std::optional<std::string> asUserWithMounts(const std::function<bool()>& mount, uid_t uid,
                                            gid_t gid, const std::vector<gid_t>& groups,
                                            const std::function<std::string()>& body,
                                            std::string& refusal) {
  int exit = 0;
  auto answer = answerOfChild(mount, uid, gid, groups, body, exit);
  if (exit == kNoNamespace) refusal = "cannot make a mount namespace here";
  if (exit == kNoMount) refusal = "cannot mount what the test needs here";
  return answer;
}

bool bindOver(const std::filesystem::path& file, const std::filesystem::path& over) {
  return ::mount(file.c_str(), over.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

bool hideFolder(const std::filesystem::path& folder) {
  return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4k,mode=0755") == 0;
}

bool asNobody(const std::function<bool()>& body, const std::vector<gid_t>& groups) {
  // The callback's result crosses the pipe as "yes" or "no". No answer compares unequal to "yes",
  // so it yields false.
  return asUser(kNobody, kNoGroup, groups, [&] { return std::string(body() ? "yes" : "no"); }) ==
         "yes";
}

namespace {

gid_t groupOf(uid_t owner) {
  // Every owner's group number equals its user number, except nobody, whose group is nogroup.
  return owner == kNobody ? kNoGroup : gid_t(owner);
}

}  // namespace

void makeOwnedFolder(const std::filesystem::path& path, uid_t owner, mode_t mode) {
  if (!std::filesystem::exists(path)) {
    // Missing parents are made recursively, owned by the same owner with mode 0755.
    if (!std::filesystem::exists(path.parent_path()))
      makeOwnedFolder(path.parent_path(), owner, 0755);
    std::filesystem::create_directory(path);
  }
  ASSERT_EQ(::chown(path.c_str(), owner, groupOf(owner)), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

void makeOwnedFile(const std::filesystem::path& file, const std::string& text, uid_t owner,
                   mode_t mode) {
  writeFile(file, text);
  // The file now exists, so `makeOwnedFolder` only gives it to `owner` and sets `mode`.
  makeOwnedFolder(file, owner, mode);
}

void makeOwnedLink(const std::filesystem::path& target, const std::filesystem::path& link,
                   uid_t owner) {
  std::filesystem::create_symlink(target, link);
  // `lchown` changes the link itself, not the file it points to.
  ASSERT_EQ(::lchown(link.c_str(), owner, groupOf(owner)), 0) << link;
}

}  // namespace testing_support
