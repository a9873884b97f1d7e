/*
 * Keeps the host preferences as an INI-style text whose lines are held exactly as read, beside a
 * map from section and key to a typed value (bool, 32-bit integer, double or quoted string). load
 * or loadOwn picks the file, reads it and decides whether it may later be written; read splits the
 * text and fills the map. set changes the map and then edits, inserts or appends a single line
 * before saving, so comments, order and CR line endings survive a save.
 */
#include "host_prefs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "files/own_path.h"
#include "files/reading.h"
#include "files/replacing_file.h"

namespace host {
namespace {

// Strips spaces, tabs and the CR of a CRLF line from both ends; text that is all whitespace gives
// an empty string.
std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Writes a value so that parseValue reads back the same type: %.17g keeps every digit of a double,
// and ".0" is added where it would look like an integer, e.g. 3.0 prints "3" and is written "3.0".
// Strings are quoted, with quotes and backslashes escaped and newlines written as \n.
std::string format(const HostPrefs::Value& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const int32_t* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const double* d = std::get_if<double>(&value)) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", *d);
    std::string text = buffer;
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
  }
  std::string quoted = "\"";
  for (char c : std::get<std::string>(value)) {
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '\n') {
      quoted += "\\n";
      continue;
    }
    quoted += c;
  }
  return quoted + "\"";
}

struct ParsedLine {
  enum class Kind { Other, Section, Key };
  Kind kind = Kind::Other;
  std::string name;  // of the section or the key
  HostPrefs::Value value;
};

// Blank lines, comments (# or ;) and lines whose value does not parse are Other, which both the
// map and set pass over.
ParsedLine parseLine(const std::string& raw) {
  const std::string line = trim(raw);
  ParsedLine parsed;
  if (line.empty() || line[0] == '#' || line[0] == ';') return parsed;
  if (line.front() == '[' && line.back() == ']') {
    parsed.kind = ParsedLine::Kind::Section;
    parsed.name = line.substr(1, line.size() - 2);
    return parsed;
  }
  const auto equals = line.find('=');
  if (equals == std::string::npos || !HostPrefs::parseValue(line.substr(equals + 1), parsed.value))
    return parsed;
  parsed.kind = ParsedLine::Kind::Key;
  parsed.name = trim(line.substr(0, equals));
  return parsed;
}

}  // namespace

// Inside quotes a backslash escapes the next character only when that character is not the closing
// quote, so a backslash just before the closing quote stays itself. Text with no '.', 'e' or 'E'
// must be a whole decimal within 32 bits; anything else is read as a double.
bool HostPrefs::parseValue(const std::string& raw, Value& value) {
  const std::string text = trim(raw);
  if (text.empty()) return false;
  if (text == "true" || text == "false") {
    value = text == "true";
    return true;
  }
  if (text.front() == '"') {
    if (text.size() < 2 || text.back() != '"') return false;
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      if (text[i] == '\\' && i + 2 < text.size()) {
        ++i;
        out += text[i] == 'n' ? '\n' : text[i];
      } else {
        out += text[i];
      }
    }
    value = out;
    return true;
  }
  char* end = nullptr;
  // Cleared so that an ERANGE from strtoll or strtod rejects a number out of range.
  errno = 0;
  if (text.find_first_of(".eE") == std::string::npos) {
    const long long integer = std::strtoll(text.c_str(), &end, 10);
    if (*end || errno || integer < INT32_MIN || integer > INT32_MAX) return false;
    value = int32_t(integer);
    return true;
  }
  const double real = std::strtod(text.c_str(), &end);
  if (*end || errno) return false;
  value = real;
  return true;
}

void HostPrefs::load(const std::filesystem::path& file) {
  file_ = file;
  ownBase_.clear();
  std::string text, reason;
  const files::ReadOutcome outcome = files::readRegularFile(file.string(), text, reason);
  // A missing file may be created later, but one that exists and could not be read, or is not
  // regular, is never saved over.
  writable_ = outcome == files::ReadOutcome::Read || outcome == files::ReadOutcome::Missing;
  read(outcome == files::ReadOutcome::Read ? text : std::string());
}

void HostPrefs::loadOwn(const std::filesystem::path& base, const std::filesystem::path& file) {
  file_ = file;
  ownBase_ = base;
  std::string text;
  const files::OwnCheck check = files::readOwnFile(base.string(), file.string(), text);
  // notOwn_ keeps the part of the path the check refused, empty otherwise.
  notOwn_ = check.refused() ? check.part : std::string();
  writable_ =
      check.own() || (check.outcome == files::OwnCheck::Outcome::Failed && check.error == ENOENT);
  read(check.own() ? text : std::string());
}

// Lines keep any trailing CR, and a final newline adds no empty line. Keys before any section
// header fall under the section "", and a repeated key keeps its last value.
void HostPrefs::read(const std::string& text) {
  lines_.clear();
  sections_.clear();
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines_.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::string section;
  for (const auto& line : lines_) {
    const ParsedLine parsed = parseLine(line);
    if (parsed.kind == ParsedLine::Kind::Section) section = parsed.name;
    if (parsed.kind == ParsedLine::Kind::Key) sections_[section][parsed.name] = parsed.value;
  }
}

std::string HostPrefs::text() const {
  std::string text;
  // Every line ends in '\n', so a file that lacked a final newline gains one.
  for (const auto& line : lines_) text += line + '\n';
  return text;
}

std::optional<HostPrefs::Value> HostPrefs::get(const std::string& section,
                                               const std::string& key) const {
  auto s = sections_.find(section);
  if (s == sections_.end()) return std::nullopt;
  auto k = s->second.find(key);
  if (k == s->second.end()) return std::nullopt;
  return k->second;
}

bool HostPrefs::set(const std::string& section, const std::string& key, const Value& value) {
  sections_[section][key] = value;
  // The key's last line is the one the reader keeps; a new key goes after its section's last.
  std::optional<size_t> keyLine, sectionEnd;
  std::string current;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const ParsedLine parsed = parseLine(lines_[i]);
    if (parsed.kind == ParsedLine::Kind::Section) current = parsed.name;
    if (parsed.kind == ParsedLine::Kind::Other || current != section) continue;
    // Ends as the section's last header or key line, so a new key goes after the last key, ahead
    // of any comments or blank lines that follow it.
    sectionEnd = i;
    if (parsed.kind == ParsedLine::Kind::Key && parsed.name == key) keyLine = i;
  }
  if (keyLine) {
    std::string& line = lines_[*keyLine];
    const bool crlf = !line.empty() && line.back() == '\r';
    // Keeps the text up to and including '=' as written, and the CR of a CRLF line.
    line = line.substr(0, line.find('=') + 1) + " " + format(value) + (crlf ? "\r" : "");
  } else if (sectionEnd) {
    lines_.insert(lines_.begin() + long(*sectionEnd) + 1, key + " = " + format(value));
  } else {
    lines_.push_back('[' + section + ']');
    lines_.push_back(key + " = " + format(value));
  }
  // The map keeps the new value even when the save fails.
  return save();
}

bool HostPrefs::save() const {
  if (file_.empty() || !writable_) return false;
  // A file loaded by loadOwn is replaced through the same own-path check that read it.
  if (!ownBase_.empty())
    return files::replaceOwnFile(ownBase_.string(), file_.string(), text(), true).own();
  std::string reason;
  return files::replaceFile(file_.string(), text(), files::ReplacingFile::NewFileAccess::OwnerOnly,
                            reason);
}

}  // namespace host
