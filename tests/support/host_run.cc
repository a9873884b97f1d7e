/*
 * Runs the host program in a forked child under conditions a test chooses: a file-size limit, no
 * permission overrides for root, a network namespace of its own, another user, a working folder
 * and changed environment settings. The run's output is collected, and a time-out stops a hang.
 * runHost writes the script into a fresh temporary folder and builds argv and envp before forking;
 * runChild then applies the conditions in a fixed order and calls execve. canObeyPermissions and
 * canRunWithoutNetwork try the same steps in a throwaway child, leaving the test process as it
 * was.
 */
#include "support/host_run.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace testing_support {
namespace {

bool dropPermissionOverrides() {
  // Dropping both from the bounding set means a program this process later executes cannot hold
  // them, even as root.
  return ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
         ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
}

// A network namespace of its own for this process, with its loopback (down in a new one)
// brought up.
bool leaveTheNetwork() {
  if (::unshare(CLONE_NEWNET) != 0) return false;
  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  ifreq loopback{};
  // Copies "lo" together with its terminating null, three bytes in all.
  std::memcpy(loopback.ifr_name, "lo", 3);
  // The current flags are read first, so that adding IFF_UP keeps the others.
  bool up = ::ioctl(socket, SIOCGIFFLAGS, &loopback) == 0;
  loopback.ifr_flags |= IFF_UP;
  up = up && ::ioctl(socket, SIOCSIFFLAGS, &loopback) == 0;
  ::close(socket);
  return up;
}

// Between fork and exec only async-signal-safe calls.
[[noreturn]] void runChild(const HostRun& run, const std::string& input, const std::string& out,
                           const std::string& err, char** argv, char** envp) {
  const int in = ::open(input.c_str(), O_RDONLY);
  const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Exit status 126 reports a failed setup step and 127 a failed execve, so a test can tell these
  // from the program's own codes.
  if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0)
    ::_exit(126);
  // RLIMIT_FSIZE makes a write past the limit raise SIGXFSZ, which shows up as exit code 128 plus
  // that signal.
  if (run.fileSizeLimit >= 0) {
    const rlimit limit{rlim_t(run.fileSizeLimit), rlim_t(run.fileSizeLimit)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  // Only root has overrides to lose; other users are not affected.
  if (run.obeyPermissions && ::geteuid() == 0 && !dropPermissionOverrides()) ::_exit(126);
  if (run.withoutNetwork && !leaveTheNetwork()) ::_exit(126);
  // Groups first, then group ids, then the user id: once the user id changes, the process can no
  // longer change its groups.
  if (run.user && (::setgroups(run.user->groups.size(), run.user->groups.data()) != 0 ||
                   ::setresgid(run.user->gid, run.user->gid, run.user->gid) != 0 ||
                   ::setresuid(run.user->uid, run.user->uid, run.user->uid) != 0))
    ::_exit(126);
  // chdir comes after the user switch, so the folder must be reachable by that user.
  if (!run.workingFolder.empty() && ::chdir(run.workingFolder.c_str()) != 0) ::_exit(126);
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

}  // namespace

bool canObeyPermissions() {
  // A process that is not root has no overrides to lose.
  if (::geteuid() != 0) return true;
  // Tried in a child, which keeps the test's own overrides for cleaning up.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(dropPermissionOverrides() ? 0 : 1);
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

bool canRunWithoutNetwork() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(leaveTheNetwork() ? 0 : 1);
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

HostRunResult runHost(const HostRun& run) {
  // mkdtemp replaces the Xs in place, so `pattern` becomes the new folder's name.
  std::string pattern = (std::filesystem::temp_directory_path() / "typecask-run-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  const std::filesystem::path folder = pattern;
  const auto scriptFile = folder / "session";
  writeFile(scriptFile, run.script);
  // The other user reads the script; the transcripts are opened before the switch.
  if (run.user && (::chmod(folder.c_str(), 0711) != 0 || ::chmod(scriptFile.c_str(), 0644) != 0))
    std::abort();
  // Runs that are not interactive get /dev/null, so any read of standard input ends at once.
  const std::string input = run.interactive ? scriptFile.string() : "/dev/null";
  const std::string out = (folder / "stdout").string();
  const std::string err = (folder / "stderr").string();

  std::vector<std::string> environment;
  const auto nameOf = [](const std::string& setting) {
    return setting.substr(0, setting.find('='));
  };
  // Inherited settings whose name appears in run.environment are left out, and the run's own are
  // appended, so HOME=/x there replaces the test's HOME.
  for (char** e = environ; *e; ++e)
    if (std::none_of(run.environment.begin(), run.environment.end(),
                     [&](const std::string& setting) { return nameOf(setting) == nameOf(*e); }))
      environment.emplace_back(*e);
  for (const auto& setting : run.environment) environment.push_back(setting);
  std::vector<char*> envp;
  // The pointers point into `environment` and `words`; they are built before fork so that the
  // child needs no allocation.
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> words{TYPECASK_HOST_PROGRAM};
  if (run.arguments)
    words.insert(words.end(), run.arguments->begin(), run.arguments->end());
  else
    words.push_back(run.interactive ? "-" : scriptFile.string());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  HostRunResult result;
  const pid_t child = ::fork();
  if (child == 0) runChild(run, input, out, err, argv.data(), envp.data());
  if (child > 0) {
    const auto deadline = std::chrono::steady_clock::now() + run.timeout;
    int status = 0;
    pid_t ended = 0;
    // Polls every 20 ms with WNOHANG until the child ends or the deadline passes.
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // If the child is still running at the deadline, it is killed and reaped, so its exit code
    // becomes 128 + 9.
    if (ended == 0) {
      result.timedOut = true;
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    // A death by signal gives 128 plus the signal number, as a shell reports it.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  result.output = readFile(out);
  result.errorOutput = readFile(err);
  std::error_code ignored;
  // Removes the whole folder, script and transcripts alike; errors are ignored.
  std::filesystem::remove_all(folder, ignored);
  return result;
}

}  // namespace testing_support
