// The host's own preferences: sections of typed keys, kept in a text file a person can edit:
//
//   [QvTypecask-29]
//   launchedThisVersion = 1
//   [Qv]
//   HelpColorO = 0.5
//   HelpColorDim = true
//   makerWebSite = "https://example.org"
//
// A value is a boolean (true/false), an integer, a real (with a point or an exponent) or a
// quoted text. Lines that are none of these are ignored; an unreadable file counts as empty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace host {

class HostPrefs {
 public:
  using Value = std::variant<bool, int32_t, double, std::string>;

  // Loads the file; a missing or unreadable one gives empty preferences.
  void load(const std::filesystem::path& file);
  const std::filesystem::path& file() const { return file_; }

  std::optional<Value> get(const std::string& section, const std::string& key) const;
  // Stores the value and writes the file (to a temporary beside it, then renamed into place).
  bool set(const std::string& section, const std::string& key, const Value& value);

  // Reads a value as typed in a script or the file; false when it is none of the types.
  static bool parseValue(const std::string& text, Value& value);

 private:
  bool save() const;

  std::filesystem::path file_;
  std::map<std::string, std::map<std::string, Value>> sections_;
};

}  // namespace host
