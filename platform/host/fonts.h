// The host's fonts, found by the name documents use (the PostScript name): first in the
// optional catalogue file, then among the fonts installed on the system (fontconfig, matched
// exactly by PostScript name). A font that neither knows stays in the table as a missing font
// with no file. A font's handle stays valid while the host runs.
//
// The catalogue file (`option fonts FILE`) is JSON:
//
//   {"fonts": [{"name": "DummySans-001", "fullName": "Dummy Sans 001",
//               "files": ["dummy/DummySans-001.ttf"], "activated": false}]}
//
// "fullName" defaults to the name, "files" to none and "activated" to true; relative file names
// are taken from the catalogue's folder.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sdk/ai_font_suite.h"

namespace host {

struct Font {
  std::string name;      // as documents name it
  std::string fullName;  // the font's name as the host shows it
  std::vector<std::string> files;
  bool known = false;  // the catalogue or the system knows it
  bool activated = true;
  AIFontInformation information{};
};

// A font as the catalogue describes it.
struct CatalogueFont {
  std::string fullName;
  std::vector<std::string> files;
  bool activated = true;
};

// Reads a catalogue's text, taking relative file names from `folder`; false with a reason
// naming the entry at fault.
bool parseFontCatalogue(const std::string& text, const std::filesystem::path& folder,
                        std::map<std::string, CatalogueFont>& fonts, std::string& error);

class Fonts {
 public:
  // Replaces the catalogue; fonts looked up before are looked up again. A file that is not a
  // regular file is refused unopened.
  bool loadCatalogue(const std::filesystem::path& file, std::string& error);

  // The font of that name (handle from 1).
  uint64_t handleOf(const std::string& name);
  // Null for a handle no font has.
  const Font* find(uint64_t handle) const;

 private:
  void resolve(Font& font) const;

  std::map<std::string, CatalogueFont> catalogue_;
  std::deque<Font> fonts_;
  std::map<std::string, uint64_t> handles_;
};

// The installed font of that PostScript name, from fontconfig; false when none is installed.
bool findInstalledFont(const std::string& postscriptName, Font& font);

}  // namespace host
