#include "archive/font_gathering.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "archive/names_ignoring_case.h"
#include "archive/numbered_name.h"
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

std::string FontGathering::copyName(const std::string& file, const std::string& name) const {
  if (const auto known = copyNames_.find(file); known != copyNames_.end()) return known->second;
  // The ZIP is flat, so a second file of one name would replace the first.
  std::string candidate = name;
  for (int number = 2; takenNames_.count(foldedName(candidate)); ++number)
    candidate = numberedName(name, number);
  return candidate;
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

  for (uint32_t index = 0; index < fileCount; ++index) {
    ai::FilePath file;
    if (sAIFont->getFontFilePath(key, index, file.ref()) == kAINoError) {
      const std::string source = file.fullPath(false).asUTF8();
      // A file named two ways ("a/../a/Font.ttf", a link) is one file, stored once.
      std::error_code error;
      std::string real = std::filesystem::canonical(source, error).string();
      if (error) real = source;
      ai::UnicodeString name;
      sAIFont->getFontName(key, name.ref(), false);
      const std::string copy = copyName(real, file.fileName(false).asUTF8());
      const std::string destination = workspace_ + copy;
      switch (hdi::core::copyFile(source, destination)) {
        case hdi::core::CopyResult::Copied:
          copyNames_.emplace(real, copy);
          takenNames_.insert(foldedName(copy));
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
    if (notActivated) {
      ai::UnicodeString name;
      if (sAIFont->getFontName(key, name.ref(), false) == kAINoError &&
          notCopied_.find(name) == ai::UnicodeString::npos)
        notCopied_.append(name).append(ai::UnicodeString("\n"));
      anyNotCopied_ = true;
    }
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
