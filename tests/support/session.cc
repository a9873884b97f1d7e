/*
 * Implements the session helpers. TemporaryHome swaps the process-wide HOME for its lifetime, so
 * any run started while it lives sees the new folder. SessionResult splits a run's standard output
 * into lines and queries them. There are also whole-file binary reads and writes. runSession
 * passes a script and extra environment settings on to runHost.
 */
#include "support/session.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/host_run.h"

namespace testing_support {
namespace {

std::filesystem::path makeTemporaryFolder() {
  // mkdtemp replaces the trailing XXXXXX in place, so afterwards the buffer holds the created
  // folder's name.
  std::string pattern = (std::filesystem::temp_directory_path() / "typecask-test-XXXXXX").string();
  // No test can go on without its folder, so a failure here aborts the process.
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

}  // namespace

TemporaryHome::TemporaryHome() : path_(makeTemporaryFolder()) {
  // If there was no HOME before, previousHome_ stays empty and the destructor sets HOME to the
  // empty string.
  if (const char* home = std::getenv("HOME")) previousHome_ = home;
  ::setenv("HOME", path_.c_str(), 1);
  // With these unset, the XDG paths fall back to places under the new HOME.
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    ::unsetenv(variable);
}

TemporaryHome::~TemporaryHome() {
  ::setenv("HOME", previousHome_.c_str(), 1);
  std::error_code ignored;
  // The owner's permissions are added first, so that remove_all can enter a folder a test left
  // locked. Errors from both calls are ignored.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> SessionResult::lines() const {
  std::vector<std::string> out;
  std::istringstream in(output);
  // getline drops each newline. A last line without one is still kept, and a trailing newline adds
  // no empty line.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool SessionResult::has(const std::string& line) const {
  const auto all = lines();
  return std::find(all.begin(), all.end(), line) != all.end();
}

std::vector<std::string> SessionResult::linesStartingWith(
    const std::vector<std::string>& prefixes) const {
  std::vector<std::string> found;
  for (const auto& line : lines())
    for (const auto& prefix : prefixes)
      if (line.rfind(prefix, 0) == 0) {
        found.push_back(line);
        break;
      }
  return found;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing or unreadable file gives an empty string.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
  // Parent folders are made first. A failed write is not reported.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

SessionResult runSession(const std::string& script, const std::vector<std::string>& extra) {
  HostRun run;
  run.script = script;
  run.environment = extra;
  return runHost(run);
}

}  // namespace testing_support
