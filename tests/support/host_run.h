// The host program run as the system might run it: under a file-size limit, without root's
// permission overrides, reading commands from standard input, and stopped after a time-out so
// that a hang fails its test rather than stalling the whole run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/session.h"

namespace testing_support {

struct HostRun {
  std::string script;
  // "typecask-host -" with the script as standard input, as a person at a terminal.
  bool interactive = false;
  long long fileSizeLimit = -1;  // bytes (RLIMIT_FSIZE); negative for none
  // Root loses CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, so permission bits bind it too.
  bool obeyPermissions = false;
  // In a network namespace of its own whose only interface, loopback, is up: a computer
  // without a network.
  bool withoutNetwork = false;
  // Another user the host runs as (root may switch to any): its user and group ids.
  struct User {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups = {};  // its other groups
  };
  std::optional<User> user;
  std::chrono::seconds timeout{120};
  // The program's arguments in place of the script's file (or "-").
  std::optional<std::vector<std::string>> arguments;
  // "NAME=VALUE" settings for the program alone, in place of the test's own of that name.
  std::vector<std::string> environment;
  std::filesystem::path workingFolder;  // the program's current folder; empty: the test's
};

struct HostRunResult : SessionResult {
  bool timedOut = false;
};

// With HOME as the process has it now.
HostRunResult runHost(const HostRun& run);

// Whether `obeyPermissions` can take effect here (it cannot for root without CAP_SETPCAP).
bool canObeyPermissions();
// Whether `withoutNetwork` can take effect here (making a network namespace needs root).
bool canRunWithoutNetwork();

}  // namespace testing_support
