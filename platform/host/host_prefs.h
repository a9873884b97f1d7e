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
// quoted text. Lines that are none of these are ignored, and kept as they are when the file is
// written again. A file that cannot be read counts as empty and is never written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host {

class HostPrefs {
 public:
  using Value = std::variant<bool, int32_t, double, std::string>;

  // Loads the file; a missing or unreadable one gives empty preferences.
  void load(const std::filesystem::path& file);
  // Loads the host's own file, in `base` (an XDG folder): it is read and written only along the
  // user's own path (files/own_path.h), and its folders are made the user's alone. Where that
  // path is refused, the preferences are empty and the file is never written, and `notOwn`
  // names the part that is not the user's own.
  void loadOwn(const std::filesystem::path& base, const std::filesystem::path& file);
  const std::string& notOwn() const { return notOwn_; }
  const std::filesystem::path& file() const { return file_; }
  // The preferences of a file's text, and the text the file is written with.
  void read(const std::string& text);
  std::string text() const;

  std::optional<Value> get(const std::string& section, const std::string& key) const;
  // Stores the value and writes the file anew through a temporary file renamed over it (as
  // files::ReplacingFile does; a new file is the owner's alone, 0600 whatever the umask); false
  // when the file was not written.
  bool set(const std::string& section, const std::string& key, const Value& value);

  // Reads a value as typed in a script or the file; false when it is none of the types.
  static bool parseValue(const std::string& text, Value& value);

 private:
  bool save() const;

  std::filesystem::path file_;
  std::filesystem::path ownBase_;  // for the host's own file
  std::string notOwn_;
  bool writable_ = false;           // read, or missing and so free to be made
  std::vector<std::string> lines_;  // the file's lines, each without its line feed
  std::map<std::string, std::map<std::string, Value>> sections_;
};

}  // namespace host
