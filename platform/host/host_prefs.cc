#include "host_prefs.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host {
namespace {

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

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

}  // namespace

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
  sections_.clear();
  std::ifstream in(file);
  std::string line, section;
  while (in && std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const auto equals = line.find('=');
    Value value;
    if (equals == std::string::npos || !parseValue(line.substr(equals + 1), value)) continue;
    sections_[section][trim(line.substr(0, equals))] = value;
  }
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
  return save();
}

bool HostPrefs::save() const {
  if (file_.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  std::ostringstream text;
  for (const auto& [section, keys] : sections_) {
    text << '[' << section << "]\n";
    for (const auto& [key, value] : keys) text << key << " = " << format(value) << '\n';
  }
  const auto temporary = file_.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text.str();
    if (!out.flush()) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, file_, error);
  if (!error) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace host
