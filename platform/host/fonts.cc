/*
 * Resolves font names to records for the host's font table, from a JSON catalogue and from
 * fontconfig. findInstalledFont lists installed faces whose PostScript name matches exactly, fills
 * a Font from the first one and gathers every file. parseFontCatalogue checks the catalogue text
 * and turns it into entries keyed by name. Fonts hands out handles that are a position in a deque
 * plus one, and resolve fills each record from the catalogue first and the system second. Loading
 * a new catalogue resolves every recorded font again in place, so existing handles keep naming the
 * same font.
 */
#include "fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "files/reading.h"

namespace host {
namespace {

// Returns empty text when the pattern has no string for the object; only the first value (index 0)
// is read.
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

// Returns false both when the property is absent and when it is false.
bool boolOf(FcPattern* pattern, const char* object) {
  FcBool value = FcFalse;
  return FcPatternGetBool(pattern, object, 0, &value) == FcResultMatch && value;
}

// Maps fontconfig properties onto the SDK's font record. A missing property falls back to
// fontconfig's regular weight, normal width, roman slant or proportional spacing.
void describe(FcPattern* pattern, AIFontInformation& information) {
  const std::string format = stringOf(pattern, FC_FONTFORMAT);
  // "TrueType" maps to TrueType, "CFF" and "Type 1" map to PostScript, and every other format,
  // including an empty one, maps to other.
  information.technology = format == "TrueType"                    ? kAITrueTypeTechnology
                           : format == "CFF" || format == "Type 1" ? kAIPostScriptTechnology
                                                                   : kAIOtherFontTechnology;
  double weight = 0;
  // The weight may be stored as a double or as an integer; both are converted to the OpenType
  // scale.
  if (FcPatternGetDouble(pattern, FC_WEIGHT, 0, &weight) == FcResultMatch)
    information.weight = int32_t(FcWeightToOpenTypeDouble(weight));
  else
    information.weight = FcWeightToOpenType(integerOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR));
  information.width = integerOf(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  const int slant = integerOf(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // Italic gives 1, oblique gives 2, and roman or any other slant gives 0.
  information.slant = slant == FC_SLANT_ITALIC ? 1 : slant == FC_SLANT_OBLIQUE ? 2 : 0;
  information.monospaced = integerOf(pattern, FC_SPACING, FC_PROPORTIONAL) == FC_MONO;
  // Only the low 16 bits of fontconfig's index are kept.
  information.faceIndex = integerOf(pattern, FC_INDEX, 0) & 0xFFFF;
  information.variable = boolOf(pattern, FC_VARIABLE);
  information.color = boolOf(pattern, FC_COLOR);
}

}  // namespace

bool findInstalledFont(const std::string& postscriptName, Font& font) {
  // Fails when fontconfig cannot initialise, and `font` is then untouched.
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_POSTSCRIPT_NAME,
                     reinterpret_cast<const FcChar8*>(postscriptName.c_str()));
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FILE, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FONTFORMAT, FC_WEIGHT, FC_WIDTH,
                       FC_SLANT, FC_SPACING, FC_INDEX, FC_VARIABLE, FC_COLOR, nullptr);
  // Lists only the requested objects of faces matching the pattern; a null set counts as no match.
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  bool found = false;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* face = set->fonts[i];
    // fontconfig compares names without regard to case; documents name fonts exactly.
    if (stringOf(face, FC_POSTSCRIPT_NAME) != postscriptName) continue;
    const std::string file = stringOf(face, FC_FILE);
    // A face without a file is not counted as found.
    if (file.empty()) continue;
    // The first face that qualifies supplies the full name and the description; later faces only
    // add files.
    if (!found) {
      font.fullName = stringOf(face, FC_FULLNAME);
      describe(face, font.information);
      found = true;
    }
    // Files are deduplicated, since several matching faces can name the same file.
    if (std::find(font.files.begin(), font.files.end(), file) == font.files.end())
      font.files.push_back(file);
  }
  // Sorting makes the file list independent of fontconfig's listing order.
  std::sort(font.files.begin(), font.files.end());
  // Frees what fontconfig allocated, on every path past FcInit.
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

bool parseFontCatalogue(const std::string& text, const std::filesystem::path& folder,
                        std::map<std::string, CatalogueFont>& fonts, std::string& error) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  // find is only called on an object; anything else gets end() and fails below.
  const auto list = json.is_object() ? json.find("fonts") : json.end();
  if (json.is_discarded() || list == json.end() || !list->is_array()) {
    error = "this is not a font catalogue (an object with a list \"fonts\")";
    return false;
  }
  std::map<std::string, CatalogueFont> read;
  int number = 0;
  for (const auto& entry : *list) {
    // Entries are numbered from 1 in messages, for example "font 2".
    const std::string place = "font " + std::to_string(++number);
    const auto name = entry.is_object() ? entry.find("name") : entry.end();
    // A non-object entry also fails here, because its iterator is end().
    if (name == entry.end() || !name->is_string()) {
      error = place + ": every font needs a \"name\" (a text)";
      return false;
    }
    const std::string named = place + " (\"" + name->get<std::string>() + "\")";
    CatalogueFont font;
    // fullName defaults to the name and is overridden below if the entry gives one.
    font.fullName = name->get<std::string>();
    if (auto fullName = entry.find("fullName"); fullName != entry.end()) {
      if (!fullName->is_string()) {
        error = named + ": \"fullName\" must be a text";
        return false;
      }
      font.fullName = fullName->get<std::string>();
    }
    if (auto activated = entry.find("activated"); activated != entry.end()) {
      if (!activated->is_boolean()) {
        error = named + ": \"activated\" must be true or false";
        return false;
      }
      font.activated = activated->get<bool>();
    }
    if (auto files = entry.find("files"); files != entry.end()) {
      // The list is checked as a whole before any path is used, so a bad element adds no files.
      const bool texts =
          files->is_array() &&
          std::all_of(files->begin(), files->end(), [](const auto& f) { return f.is_string(); });
      if (!texts) {
        error = named + ": \"files\" must be a list of texts";
        return false;
      }
      for (const auto& path : *files)
        font.files.push_back((folder / path.get<std::string>()).string());
    }
    // A later entry with the same name replaces an earlier one.
    read[name->get<std::string>()] = std::move(font);
  }
  // The caller's map changes only after every entry has passed.
  fonts = std::move(read);
  return true;
}

bool Fonts::loadCatalogue(const std::filesystem::path& file, std::string& error) {
  std::string text, reason;
  if (files::readRegularFile(file.string(), text, reason) != files::ReadOutcome::Read) {
    error = "cannot read the font catalogue " + file.string() + ": " + reason;
    return false;
  }
  std::error_code ignored;
  // If making the path absolute fails, the error is ignored and the folder comes out empty.
  const auto folder = std::filesystem::absolute(file, ignored).parent_path();
  std::map<std::string, CatalogueFont> read;
  if (!parseFontCatalogue(text, folder, read, error)) {
    error = file.string() + ": " + error;
    return false;
  }
  // The old catalogue is kept when reading fails, since this line is reached only on success.
  catalogue_ = std::move(read);
  // Each recorded font is resolved again in place, so its handle stays and its record follows the
  // new catalogue.
  for (auto& font : fonts_) resolve(font);
  return true;
}

// Names are matched exactly, so "Foo" and "foo" get separate handles. A name that neither source
// knows still gets a handle, with known false.
uint64_t Fonts::handleOf(const std::string& name) {
  if (auto it = handles_.find(name); it != handles_.end()) return it->second;
  Font font;
  font.name = name;
  resolve(font);
  fonts_.push_back(std::move(font));
  // The handle is the size after the push, so the first font gets 1. A deque keeps earlier records
  // at fixed addresses as it grows, so pointers returned by find stay valid.
  const uint64_t handle = fonts_.size();
  handles_[name] = handle;
  return handle;
}

const Font* Fonts::find(uint64_t handle) const {
  // Handle 0 and anything past the last handle give null.
  return handle >= 1 && handle <= fonts_.size() ? &fonts_[handle - 1] : nullptr;
}

void Fonts::resolve(Font& font) const {
  const std::string name = font.name;
  // Everything but the name is cleared, so nothing from an earlier resolution or catalogue
  // lingers.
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
    // findInstalledFont fills the full name, files and description directly into this record.
    font.known = findInstalledFont(name, font);
    // A font that fontconfig does not know shows its own name as its full name.
    if (font.fullName.empty()) font.fullName = name;
  }
  // Catalogue fonts can be inactive, while system fonts keep the default of activated.
  font.information.activationState = font.activated ? kAIFontActivated : kAIFontNotActivated;
}

}  // namespace host
