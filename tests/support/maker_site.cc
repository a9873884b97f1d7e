/*
 * Runs module sessions with environment variables that point the maker's site at the local server
 * and set a fixed support address. It also reads and writes the preferences JSON under the
 * temporary home, counts version requests on the server, and scans session transcripts for texts
 * shown in the update dialog.
 */
#include "support/maker_site.h"

#include <algorithm>

namespace testing_support {

SessionResult MakerSite::run(const std::string& script) const {
  return runSession(script, {"TYPECASK_MAKER_WEBSITE=" + server.baseUrl(),
                             std::string("TYPECASK_MAKER_SUPPORT=") + kSupportAddress});
}

std::filesystem::path MakerSite::prefsFile() const {
  return home.path() / ".local/share/Tessery/Typecask 23/Preferences";
}

nlohmann::json MakerSite::storedPrefs() const {
  const std::string text = readFile(prefsFile());
  // Empty text gives null. Otherwise `at` throws when the file lacks a "Prefs" member.
  if (text.empty()) return nullptr;
  return nlohmann::json::parse(text).at("Prefs");
}

void MakerSite::writePrefs(const nlohmann::json& prefs) const {
  // The file is written with the preferences wrapped as {"Prefs": ...} and indented with one tab
  // per level.
  writeFile(prefsFile(), nlohmann::json{{"Prefs", prefs}}.dump(1, '\t'));
}

long MakerSite::versionRequests() const {
  const auto requests = server.requests();
  // Only exact matches of the full target count, so a version request with a different query
  // string is not counted.
  return std::count(requests.begin(), requests.end(), kVersionTarget);
}

std::vector<std::string> updateDialogTexts(const SessionResult& result, const std::string& kind,
                                           const std::string& place) {
  std::vector<std::string> texts;
  bool inDialog = false;
  const std::string start = "  " + kind + " \"";
  const std::string end = "\" at " + place + " ";
  for (const auto& line : result.lines()) {
    // A "window " line starts a new window. Only the modal "Update Typecask" window's indented
    // lines are searched, and any other unindented line ends it.
    if (line.rfind("window ", 0) == 0) {
      inDialog = line.rfind("window modal \"Update Typecask\"", 0) == 0;
    } else if (inDialog && line.rfind(start, 0) == 0) {
      // Taking the last occurrence of the closing text keeps quotes inside the widget's text.
      // Example: `  label "New version" at 20,20 ...` gives "New version".
      const size_t close = line.rfind(end);
      if (close != std::string::npos && close >= start.size())
        texts.push_back(line.substr(start.size(), close - start.size()));
    } else if (line.rfind("  ", 0) != 0) {
      inDialog = false;
    }
  }
  return texts;
}

std::vector<std::string> updateMessages(const SessionResult& result) {
  return updateDialogTexts(result, "label", "20,20");
}

std::vector<std::string> daysFieldTexts(const SessionResult& result) {
  return updateDialogTexts(result, "textfield", "184,130");
}

}  // namespace testing_support
