// Sessions of the product panel over documents with an archive: the steps that start them and
// act in the panel, what the product says, and the record a saved document holds.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/session.h"

namespace testing_support {

inline constexpr char kPanelStart[] =
    "option today 2025-03-07\nstart\nmenu \"Tool Palettes\" Typecask\n";
inline constexpr char kUpdate[] = "click Typecask \"Update font archive\"\n";
inline constexpr char kAutoOn[] = "click Typecask \"Auto OFF\"\n";
inline constexpr char kShowPanel[] = "show panel:Typecask\n";
inline constexpr char kZipFailed[] = "alert: Typecask could not create the font zip archive";
inline constexpr char kWorkspaceFailed[] =
    "alert: Please report bug 868: Cannot create workspace to gather font files";

// What the host says, once, where a file stands in place of its temporary folder.
inline std::string temporaryFolderIsAFile(const std::filesystem::path& temporary) {
  const std::string folder = "\"" + temporary.string() + "\"";
  return "warning: The host keeps no temporary files in " + folder + ", because " + folder +
         " could not be checked: Not a directory.";
}

// What a person is told or asked.
inline std::vector<std::string> messages(const SessionResult& result) {
  return result.linesStartingWith({"alert:", "host-alert:", "warning:", "question:"});
}

// The record under the product's key in a document file as JSON text, byte for byte as saved;
// "none" where the file holds no record or is not JSON.
inline std::string recordText(const std::filesystem::path& document) {
  const auto json = nlohmann::json::parse(readFile(document), nullptr, false);
  if (json.is_discarded() || !json["dictionary"].contains("b41x_Typecask")) return "none";
  return json["dictionary"]["b41x_Typecask"].dump();
}

}  // namespace testing_support
