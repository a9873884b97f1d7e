#include "fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace host {
namespace {

std::string stringOf(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  return FcPatternGetString(pattern, object, 0, &value) == FcResultMatch
             ? std::string(reinterpret_cast<const char*>(value))
             : std::string();
}

int integerOf(FcPattern* pattern, const char* object, int fallback) {
  int value = 0;
  return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

bool boolOf(FcPattern* pattern, const char* object) {
  FcBool value = FcFalse;
  return FcPatternGetBool(pattern, object, 0, &value) == FcResultMatch && value;
}

void describe(FcPattern* pattern, AIFontInformation& information) {
  const std::string format = stringOf(pattern, FC_FONTFORMAT);
  information.technology = format == "TrueType"                    ? kAITrueTypeTechnology
                           : format == "CFF" || format == "Type 1" ? kAIPostScriptTechnology
                                                                   : kAIOtherFontTechnology;
  double weight = 0;
  if (FcPatternGetDouble(pattern, FC_WEIGHT, 0, &weight) == FcResultMatch)
    information.weight = int32_t(FcWeightToOpenTypeDouble(weight));
  else
    information.weight = FcWeightToOpenType(integerOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR));
  information.width = integerOf(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  const int slant = integerOf(pattern, FC_SLANT, FC_SLANT_ROMAN);
  information.slant = slant == FC_SLANT_ITALIC ? 1 : slant == FC_SLANT_OBLIQUE ? 2 : 0;
  information.monospaced = integerOf(pattern, FC_SPACING, FC_PROPORTIONAL) == FC_MONO;
  information.faceIndex = integerOf(pattern, FC_INDEX, 0) & 0xFFFF;
  information.variable = boolOf(pattern, FC_VARIABLE);
  information.color = boolOf(pattern, FC_COLOR);
}

}  // namespace

bool findInstalledFont(const std::string& postscriptName, Font& font) {
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_POSTSCRIPT_NAME,
                     reinterpret_cast<const FcChar8*>(postscriptName.c_str()));
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FILE, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FONTFORMAT, FC_WEIGHT, FC_WIDTH,
                       FC_SLANT, FC_SPACING, FC_INDEX, FC_VARIABLE, FC_COLOR, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  bool found = false;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* face = set->fonts[i];
    // fontconfig compares names without regard to case; documents name fonts exactly.
    if (stringOf(face, FC_POSTSCRIPT_NAME) != postscriptName) continue;
    const std::string file = stringOf(face, FC_FILE);
    if (file.empty()) continue;
    if (!found) {
      font.fullName = stringOf(face, FC_FULLNAME);
      describe(face, font.information);
      found = true;
    }
    if (std::find(font.files.begin(), font.files.end(), file) == font.files.end())
      font.files.push_back(file);
  }
  std::sort(font.files.begin(), font.files.end());
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

bool Fonts::loadCatalogue(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the font catalogue " + file.string();
    return false;
  }
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  const auto list = json.is_object() ? json.find("fonts") : json.end();
  if (json.is_discarded() || list == json.end() || !list->is_array()) {
    error = file.string() + " is not a font catalogue (an object with a list \"fonts\")";
    return false;
  }
  const auto folder = std::filesystem::absolute(file).parent_path();
  std::map<std::string, CatalogueFont> read;
  for (const auto& entry : *list) {
    if (!entry.is_object() || !entry.value("name", nlohmann::json()).is_string()) {
      error = file.string() + ": every font needs a \"name\"";
      return false;
    }
    const std::string name = entry["name"];
    CatalogueFont font;
    font.fullName = entry.value("fullName", name);
    font.activated = entry.value("activated", true);
    for (const auto& path : entry.value("files", nlohmann::json::array()))
      if (path.is_string()) font.files.push_back((folder / path.get<std::string>()).string());
    read[name] = std::move(font);
  }
  catalogue_ = std::move(read);
  for (auto& font : fonts_) resolve(font);
  return true;
}

uint64_t Fonts::handleOf(const std::string& name) {
  if (auto it = handles_.find(name); it != handles_.end()) return it->second;
  Font font;
  font.name = name;
  resolve(font);
  fonts_.push_back(std::move(font));
  const uint64_t handle = fonts_.size();
  handles_[name] = handle;
  return handle;
}

const Font* Fonts::find(uint64_t handle) const {
  return handle >= 1 && handle <= fonts_.size() ? &fonts_[handle - 1] : nullptr;
}

void Fonts::resolve(Font& font) const {
  const std::string name = font.name;
  font = Font();
  font.name = name;
  if (auto it = catalogue_.find(name); it != catalogue_.end()) {
    font.fullName = it->second.fullName;
    font.files = it->second.files;
    font.activated = it->second.activated;
    font.known = true;
    // The catalogue does not describe faces; an installed font of the name lends its record.
    Font installed;
    if (findInstalledFont(name, installed)) font.information = installed.information;
  } else {
    font.known = findInstalledFont(name, font);
    if (font.fullName.empty()) font.fullName = name;
  }
  font.information.activationState = font.activated ? kAIFontActivated : kAIFontNotActivated;
}

}  // namespace host
