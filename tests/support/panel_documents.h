// Documents for sessions of the product panel: one without a record, and records written on
// another computer with and without a password. Their text uses DejaVu Sans, Sans Bold and
// Serif. Also records as any computer wrote them, for documents of other fonts.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/documents.h"

namespace testing_support {

inline constexpr char kDejaVuFontList[] =
    "Contains fonts:\nDejaVu Sans\nDejaVu Sans Bold\nDejaVu Serif";
inline constexpr char kElsewherePassword[] = "from elsewhere";
inline constexpr char kElsewhereFontList[] = "Contains fonts:\nDejaVu Sans";
inline constexpr char kElsewhereMachine[] = "ELSEWHERE-0000-0000-0000-000000000000";

// A record as the computer `machine` wrote it, requiring `password` unless it is empty; its ZIP
// is an empty archive.
inline std::string writtenRecord(const std::string& machine, const std::string& password,
                                 const std::string& fontList) {
  using nlohmann::json;
  const json entries = json::array(
      {json::object({{"boolean", !password.empty()}}), json::object({{"string", password}}),
       json::object({{"binary", "UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA=="}}),
       json::object({{"unicode", fontList}}), json::object({{"string", machine}})});
  return json::object({{"b41x_Typecask", json::object({{"array", entries}})}}).dump();
}

// A record as another computer wrote it.
inline std::string elsewhereRecord(bool passwordRequired) {
  return writtenRecord(kElsewhereMachine, passwordRequired ? kElsewherePassword : "",
                       kElsewhereFontList);
}

struct PanelDocuments {
  explicit PanelDocuments(const std::filesystem::path& folder)
      : plain(folder / "Plain.aidoc"),
        elsewhere(folder / "Elsewhere.aidoc"),
        openElsewhere(folder / "Open.aidoc") {
    const std::vector<Frame> frames = {{{"DejaVuSans-Bold", "Typecask "}, {"DejaVuSans", "keeps"}},
                                       {{"DejaVuSerif", " the fonts."}}};
    writeDocument(plain, frames);
    writeDocument(elsewhere, frames, elsewhereRecord(true));
    writeDocument(openElsewhere, frames, elsewhereRecord(false));
  }

  std::filesystem::path plain;          // no record
  std::filesystem::path elsewhere;      // written elsewhere, password kElsewherePassword
  std::filesystem::path openElsewhere;  // written elsewhere, no password
};

// "open FILE" for a session script.
inline std::string openCommand(const std::filesystem::path& file) {
  return "open " + scriptQuoted(file.string()) + "\n";
}

}  // namespace testing_support
