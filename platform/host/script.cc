/*
 * CommandTable maps command names to a usage text and a function, and standard() fills one table
 * once from the four register functions. Script reads its stream a line at a time, splits the line
 * into words, finds the command by its first word and runs it with the rest. Its constructor
 * replaces the host's modalDriver, so a modal dialog that a command opens is driven by the
 * following lines of the same script until the dialog closes; the destructor puts the earlier
 * driver back. error_ holds the first error, and a non-empty error_ stops run and runUntil.
 */
#include "script.h"

#include <cstdio>
#include <set>

namespace host {
namespace {

// Commands a modal dialog keeps a person from: the application's menus and its documents.
bool heldByModalDialog(Host& host, const std::string& command) {
  static const std::set<std::string> kCommands = {"menu",  "open", "new",    "switch",
                                                  "close", "save", "save-as"};
  // These commands are refused only while a modal dialog is open.
  return !host.desktop.modalStack().empty() && kCommands.count(command) != 0;
}

}  // namespace

void CommandTable::add(const std::string& name, const std::string& usage,
                       decltype(Command::run) run) {
  // Adding a name again replaces the earlier command.
  commands_[name] = Command{usage, std::move(run)};
}

const Command* CommandTable::find(const std::string& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::usages() const {
  std::vector<std::string> lines;
  // The usages come out in the order of the names, as the map sorts them.
  for (const auto& [name, command] : commands_) lines.push_back(command.usage);
  return lines;
}

const CommandTable& CommandTable::standard() {
  // The table is built once, on first use, and is shared by every later call.
  static const CommandTable table = [] {
    CommandTable t;
    registerCoreCommands(t);
    registerDesktopCommands(t);
    registerWindowCommands(t);
    registerDocumentCommands(t);
    return t;
  }();
  return table;
}

// A quoted word may hold blanks and escapes: `say "a \"b\"" c` gives the words say, a "b" and c.
// `""` gives an empty word, and an unknown escape keeps its character, so \x gives x.
bool Script::split(const std::string& line, Args& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash at the end of the line is kept as it is, and the quote then stays unclosed.
        if (c == '\\' && i < line.size()) {
          const char escaped = line[i++];
          word += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped == 'b' ? '\b' : escaped;
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "unclosed quote";
        return false;
      }
    } else {
      // A quote inside an unquoted word is an ordinary character.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        word += line[i++];
    }
    words.push_back(word);
  }
  return true;
}

Script::Script(Host& host, std::istream& in, std::string name, bool interactive)
    : host_(host),
      in_(in),
      name_(std::move(name)),
      interactive_(interactive),
      lastCommand_(std::chrono::steady_clock::now()),
      previousDriver_(host.modalDriver) {
  host_.modalDriver = [this](uint64_t window) {
    runUntil([this, window] { return !host_.desktop.isModalOpen(window); });
    // runUntil also stops at the end of input; a dialog still open then becomes the script's
    // error, unless an earlier error is already set.
    if (host_.desktop.isModalOpen(window) && !failed()) {
      const auto* w = host_.desktop.find(window);
      error_ = name_ + ": the script ended while the dialog \"" + (w ? w->text("title") : "") +
               "\" was open";
    }
  };
}

Script::~Script() {
  // The previous driver is restored so the host never calls into a Script that no longer exists.
  host_.modalDriver = previousDriver_;
}

bool Script::run() {
  while (!failed() && step()) {
  }
  return !failed();
}

bool Script::runUntil(const std::function<bool()>& done) {
  // This returns true at the end of input too, so callers check `done` themselves.
  while (!failed() && !done())
    if (!step()) break;
  return !failed();
}

// Runs one command; false at the end of the script or on an error.
bool Script::step() {
  std::string line;
  if (!std::getline(in_, line)) return false;
  ++lineNumber_;
  Args words;
  std::string problem;
  if (!split(line, words, problem)) {
    error_ = name_ + ":" + std::to_string(lineNumber_) + ": " + problem;
    return false;
  }
  // A blank line is echoed as an empty line and a comment as its whole text; on a line starting
  // `""`, words[0][0] reads the string's terminating null, which is not '#'.
  if (words.empty() || words[0][0] == '#') {
    // A narrated session shows its comments and paragraphs between what happens.
    if (host_.echoComments) host_.transcript.raw(words.empty() ? std::string() : line);
    return true;
  }
  if (interactive_) {
    // The clock follows real time; requests in flight go on meanwhile (only `wait` waits for
    // them, and `quit` cancels them).
    const auto now = std::chrono::steady_clock::now();
    // The host's clock advances by the real time since the last command, e.g. 2.5 s of a person's
    // pause.
    host_.wait(std::chrono::duration<double>(now - lastCommand_).count(), false);
    lastCommand_ = now;
  }
  const Command* command = CommandTable::standard().find(words[0]);
  if (!command) {
    problem = "unknown command \"" + words[0] + "\"";
  } else if (heldByModalDialog(host_, words[0])) {
    problem = "a modal dialog is open";
  } else if (command->run(host_, *this, Args(words.begin() + 1, words.end()), problem)) {
    // Work finished during the command is delivered before the next line.
    host_.deliverFinishedWork(false);
    return true;
  }
  // A command may already have set error_ through a nested runUntil, and that message is kept.
  if (!failed()) error_ = name_ + ":" + std::to_string(lineNumber_) + ": " + problem;
  if (interactive_) {
    // A person gets another try.
    std::fprintf(stderr, "%s\n", Transcript::escape(error_).c_str());
    error_.clear();
    return true;
  }
  return false;
}

}  // namespace host
