#include "support/session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace testing_support {
namespace {

std::filesystem::path makeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "typecask-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

}  // namespace

TemporaryHome::TemporaryHome() : path_(makeTemporaryFolder()) {
  if (const char* home = std::getenv("HOME")) previousHome_ = home;
  ::setenv("HOME", path_.c_str(), 1);
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    ::unsetenv(variable);
}

TemporaryHome::~TemporaryHome() {
  ::setenv("HOME", previousHome_.c_str(), 1);
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> SessionResult::lines() const {
  std::vector<std::string> out;
  std::istringstream in(output);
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
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

SessionResult runSession(const std::string& script, const std::vector<std::string>& extra) {
  const auto folder = makeTemporaryFolder();
  const auto scriptFile = folder / "session";
  writeFile(scriptFile, script);
  const auto out = folder / "stdout";
  const auto err = folder / "stderr";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  for (const auto& setting : extra) environment.push_back(setting);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = TYPECASK_HOST_PROGRAM;
  std::string scriptPath = scriptFile.string();
  char* argv[] = {program.data(), scriptPath.data(), nullptr};
  pid_t child = 0;
  SessionResult result;
  if (::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.output = readFile(out);
  result.errorOutput = readFile(err);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}

}  // namespace testing_support
