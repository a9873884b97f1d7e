#include "archive/font_gathering.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "archive/names_ignoring_case.h"
#include "archive/numbered_name.h"
#include "archive/type1_names.h"
#include "hdi/core/document.h"
#include "hdi/core/file_ops.h"
#include "hdi/core/host_app.h"
#include "plugin/host_suites.h"
#include "sdk/ai_file_path.h"
#include "sdk/ai_font_suite.h"

namespace tcask {
namespace {

// Whether the host names files for the font and every one of them is a regular file here: an
// outline without its metrics file is not the whole font.
bool hasAllFilesHere(AIFontKey key) {
  uint32_t fileCount = 0;
  if (sAIFont->countFontFiles(key, &fileCount) != kAINoError || fileCount == 0) return false;
  for (uint32_t index = 0; index < fileCount; ++index) {
    ai::FilePath file;
    if (sAIFont->getFontFilePath(key, index, file.ref()) != kAINoError ||
        !hdi::core::isRegularFile(file.fullPath(false).asUTF8()))
      return false;
  }
  return true;
}

// The file's name under a font's number.
std::string nameUnder(const std::string& name, int number) {
  return number == 1 ? name : numberedName(name, number);
}

}  // namespace

AIFontKey fontKeyOf(const hdi::core::TextRange& run) {
  AIFontKey key = nullptr;
  const auto fonts = run.charInspector().fonts();
  if (!fonts.empty()) key = fonts.front().aiFontKey();
  bool assigned = false;
  const ATE::IFont font = run.ateTextRange().uniqueCharFeatures().font(&assigned);
  AIFontKey engineKey = nullptr;
  sAIFont->fontKeyFromTextFont(font.fontRef(), &engineKey);
  return engineKey ? engineKey : key;
}

bool FontGathering::namesFreeUnder(const std::vector<FontFile>& files, int number) const {
  for (const FontFile& file : files)
    if (!copyNames_.count(file.real) && takenNames_.count(foldedName(nameUnder(file.name, number))))
      return false;
  return true;
}

// A font met again has copied all its files but those that are gone, so the copies met here
// are other fonts' files.
bool FontGathering::stemsFreeUnder(const std::vector<FontFile>& files, int number) const {
  for (const FontFile& file : files) {
    const std::string folded = foldedName(nameUnder(file.name, number));
    if (copyNames_.count(file.real) || !isType1File(folded)) continue;
    for (const std::string& taken : takenNames_)
      if (isType1File(taken) && sameStem(taken, folded)) return false;
  }
  return true;
}

// The ZIP is flat, so a second file of one name would replace the first; and a metrics file
// numbered apart from its outline would sit beside another font's. So the font's files take the
// lowest number that frees all their names; a Type 1 font's also keep away from stems that
// other fonts' Type 1 files have, since a rebuild loses a metrics file left out beside a kept
// outline of its stem. A file copied before keeps its name, and the others join its number where
// their names and stems are free there.
int FontGathering::fontNumber(const std::vector<FontFile>& files) const {
  const auto free = [&](int number) {
    return namesFreeUnder(files, number) && stemsFreeUnder(files, number);
  };
  std::set<int> storedNumbers;
  for (const FontFile& file : files)
    if (const auto known = copyNames_.find(file.real); known != copyNames_.end())
      storedNumbers.insert(known->second.number);
  for (const int number : storedNumbers)
    if (free(number)) return number;
  int number = 1;
  while (!free(number)) ++number;
  return number;
}

FontGathering::CopyName FontGathering::copyName(const FontFile& file, int number) const {
  if (const auto known = copyNames_.find(file.real); known != copyNames_.end())
    return known->second;
  // Taken only where two files of the font share a name: the later one goes on alone.
  while (takenNames_.count(foldedName(nameUnder(file.name, number)))) ++number;
  return {nameUnder(file.name, number), number};
}

bool FontGathering::isNotCopied(const ai::UnicodeString& name) const {
  return std::any_of(notCopiedNames_.begin(), notCopiedNames_.end(),
                     [&](const ai::UnicodeString& line) { return line.compare(name) == 0; });
}

void FontGathering::gatherRun(const hdi::core::TextRange& run) {
  if (failed_) return;
  const AIFontKey key = fontKeyOf(run);
  AIFontInformation information{};
  sAIFont->getFontInformation(key, &information);
  // On an error the host leaves the count alone, so no file is asked for.
  uint32_t fileCount = 0;
  const AIErr countResult = sAIFont->countFontFiles(key, &fileCount);
  const bool notActivated =
      countResult != kAINoError || information.activationState != kAIFontActivated;

  std::vector<FontFile> files;
  for (uint32_t index = 0; index < fileCount; ++index) {
    ai::FilePath file;
    if (sAIFont->getFontFilePath(key, index, file.ref()) != kAINoError) continue;
    const std::string source = file.fullPath(false).asUTF8();
    // A file named two ways ("a/../a/Font.ttf", a link) is one file, stored once.
    std::error_code error;
    std::string real = std::filesystem::canonical(source, error).string();
    if (error) real = source;
    files.push_back({source, real, file.fileName(false).asUTF8()});
  }
  ai::UnicodeString name;
  sAIFont->getFontName(key, name.ref(), false);
  const int number = fontNumber(files);
  for (const FontFile& file : files) {
    const CopyName copy = copyName(file, number);
    const std::string destination = workspace_ + copy.name;
    switch (hdi::core::copyFile(file.source, destination)) {
      case hdi::core::CopyResult::Copied:
        copyNames_.emplace(file.real, copy);
        takenNames_.insert(foldedName(copy.name));
        copiedFiles_.push_back(destination);
        archivedNames_.push_back(name);
        break;
      case hdi::core::CopyResult::SourceMissing:
        break;
      case hdi::core::CopyResult::Failed:
        failed_ = true;
        return;
    }
  }
  // A font the host names no file for left nothing behind to tell of.
  if (notActivated && fileCount > 0) {
    ai::UnicodeString notActivatedName;
    if (sAIFont->getFontName(key, notActivatedName.ref(), false) == kAINoError &&
        !isNotCopied(notActivatedName)) {
      notCopied_.append(notActivatedName).append(ai::UnicodeString("\n"));
      notCopiedNames_.push_back(notActivatedName);
    }
    anyNotCopied_ = true;
  }
}

std::vector<std::string> fontsLackingFiles() {
  std::vector<std::string> names;
  if (!sAIFont || !sAIFilePath || !sAIUnicodeString) return names;
  std::vector<AIFontKey> looked;
  const auto frames =
      hdi::core::HostApp::instance()->currentDocument().artOfTypes(hdi::core::TextFrameArtType);
  for (const auto& frame : frames) {
    const hdi::core::TextRange text = frame.textRange();
    if (text.isEmpty()) continue;
    for (const auto& run : text.runs()) {
      const AIFontKey key = fontKeyOf(run);
      if (std::find(looked.begin(), looked.end(), key) != looked.end()) continue;
      looked.push_back(key);
      ai::UnicodeString name;
      if (hasAllFilesHere(key) || sAIFont->getFontName(key, name.ref(), false) != kAINoError)
        continue;
      const std::string utf8 = name.asUTF8();
      if (std::find(names.begin(), names.end(), utf8) == names.end()) names.push_back(utf8);
    }
  }
  return names;
}

}  // namespace tcask
