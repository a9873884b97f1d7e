// Session scripts: one command a line, words split on blanks, "double quotes" around a word
// with blanks (\" \\ \n \t and \b inside). Lines starting with # are comments.
#pragma once

#include <chrono>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "host.h"

namespace host {

class Script;
using Args = std::vector<std::string>;

struct Command {
  std::string usage;
  // Runs the command; false with a message in `error` for a script error.
  std::function<bool(Host& host, Script& script, const Args& args, std::string& error)> run;
};

class CommandTable {
 public:
  void add(const std::string& name, const std::string& usage, decltype(Command::run) run);
  const Command* find(const std::string& name) const;
  std::vector<std::string> usages() const;

  // Every command of the host.
  static const CommandTable& standard();

 private:
  std::map<std::string, Command> commands_;
};

// Each area of the host adds its commands (commands_*.cc).
void registerCoreCommands(CommandTable& table);
void registerDesktopCommands(CommandTable& table);
void registerWindowCommands(CommandTable& table);
void registerDocumentCommands(CommandTable& table);

class Script {
 public:
  // `interactive`: commands come from a person, and the clock follows real time.
  Script(Host& host, std::istream& in, std::string name, bool interactive);
  ~Script();

  // Runs to the end. False for a script error, described by `error()`.
  bool run();
  // Runs commands until `done` holds (a modal dialog closed) or the script ends.
  bool runUntil(const std::function<bool()>& done);
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }

  static bool split(const std::string& line, Args& words, std::string& error);

 private:
  bool step();

  Host& host_;
  std::istream& in_;
  std::string name_;
  bool interactive_;
  int lineNumber_ = 0;
  std::string error_;
  std::chrono::steady_clock::time_point lastCommand_;
  std::function<void(uint64_t)> previousDriver_;
};

}  // namespace host
