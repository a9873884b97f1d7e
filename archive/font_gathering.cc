#include "archive/font_gathering.h"

#include "hdi/core/file_ops.h"
#include "plugin/host_suites.h"
#include "sdk/ai_file_path.h"
#include "sdk/ai_font_suite.h"

namespace tcask {
namespace {

// The host's key of the run's font: the text engine's font when the host knows it, else the
// first font the character inspector lists.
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

}  // namespace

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
      ai::UnicodeString name;
      sAIFont->getFontName(key, name.ref(), false);
      const std::string destination = workspace_ + file.fileName(false).asUTF8();
      switch (hdi::core::copyFile(source, destination)) {
        case hdi::core::CopyResult::Copied:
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

}  // namespace tcask
