// Texts of the preferences file as the product writes them.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/session.h"

namespace testing_support {

// The lines joined with CR LF, without a final line break.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

// The file of a first start on 2025-03-07, after `saveCount` saves.
inline std::string firstStartFile(int saveCount) {
  return crlf({"{", "\t\"Prefs\":", "\t{", "\t\t\"SaveCount\":" + std::to_string(saveCount) + ",",
               "\t\t\"TypecaskOn\":false,", "\t\t\"__vn\":0,", "\t\t\"__vs\":\"\",",
               "\t\t\"autoVCheck\":true,", "\t\t\"freeMode\":false,", "\t\t\"pWord\":\"\",",
               "\t\t\"usePasswd\":false,", "\t\t\"vCheckDue\":\"2025-03-07\",",
               "\t\t\"vCheckFreq\":30", "\t}", "}"});
}

// The product's preference values ("Prefs") in the file under `home`; null when unreadable.
inline nlohmann::json preferencesUnder(const std::filesystem::path& home) {
  const auto json = nlohmann::json::parse(
      readFile(home / ".local/share/Tessery/Typecask 23/Preferences"), nullptr, false);
  return json.is_object() && json.contains("Prefs") ? json["Prefs"] : nlohmann::json();
}

}  // namespace testing_support
