// Test helpers: a temporary HOME for the process, and the host program run on a script.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A fresh HOME (XDG folders unset) for the life of the object; removed afterwards.
class TemporaryHome {
 public:
  TemporaryHome();
  ~TemporaryHome();
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string previousHome_;
};

struct SessionResult {
  int exitCode = -1;
  std::string output;       // standard output: the transcript
  std::string errorOutput;  // standard error
  std::vector<std::string> lines() const;
  bool has(const std::string& line) const;
  // The lines that begin with one of the prefixes, in order.
  std::vector<std::string> linesStartingWith(const std::vector<std::string>& prefixes) const;
};

// Runs `typecask-host` on the script text, with HOME as the process has it now. `extra`
// names environment settings ("NAME=VALUE") for the program alone.
SessionResult runSession(const std::string& script, const std::vector<std::string>& extra = {});

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& text);

}  // namespace testing_support
