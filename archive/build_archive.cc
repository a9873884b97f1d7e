/*
 * Builds the document's font archive. It gathers the font files used by every text frame into a
 * fresh private workspace folder, zips them, and appends the ZIP and then a list of the archived
 * font names to the record array the caller passes. For those two to land at archiveZip and
 * archiveFontList, the record must already hold the two password entries. Failures are reported
 * with alerts and return kOops, or the host's code when embedding fails. The workspace and ZIP are
 * removed after both entries are appended.
 */
#include "archive/build_archive.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include "archive/archive_record.h"
#include "archive/font_gathering.h"
#include "archive/workspace.h"
#include "archive/zip_file_builder.h"
#include "hdi/core/document.h"
#include "hdi/core/file_ops.h"
#include "hdi/core/host_app.h"
#include "hdi/core/paths.h"
#include "plugin/plugin.h"
#include "sdk/ai_entry_suite.h"
#include "sdk/ai_user_suite.h"

namespace tcask {
namespace {

constexpr char kNoFontsTooltip[] = "No fonts were added to the archive";
constexpr char kProgressText[] = "Copying Font Files...";
constexpr char kNotCopiedHeading[] =
    "These Fonts are not Activated and Could Not Be Copied by Typecask:\n\n";
constexpr char kWorkspaceFailed[] =
    "Please report bug 868: Cannot create workspace to gather font files";
constexpr char kZipFailed[] = "Typecask could not create the font zip archive";
constexpr char kEmbedFailed[] = "Typecask could not embed the font archive";
constexpr char kFontListHeading[] = "Contains fonts:";

enum class ReadBack { Read, Unreadable, TooLarge };

// The whole ZIP, whose size the record keeps as a signed 32-bit number.
ReadBack readZip(const std::string& path, std::string& bytes) {
  // The file is opened at its end, so tellg() gives its size; the stream is rewound before
  // reading.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return ReadBack::Unreadable;
  const std::streamoff size = in.tellg();
  if (size < 0) return ReadBack::Unreadable;
  // A size above INT32_MAX gives TooLarge, which the caller reports as an embedding failure rather
  // than a ZIP failure.
  if (size > std::numeric_limits<int32_t>::max()) return ReadBack::TooLarge;
  bytes.resize(size_t(size));
  in.seekg(0);
  return in.read(bytes.data(), size) ? ReadBack::Read : ReadBack::Unreadable;
}

// The paths in byte order, each once, at most the ZIP's limit.
std::vector<std::string> filesForZip(std::vector<std::string> files) {
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  // Truncation keeps the first 100 paths in sorted order; the later ones are left out of the ZIP
  // with no alert.
  if (files.size() > kMaximumArchivedFiles) files.resize(kMaximumArchivedFiles);
  return files;
}

// "Contains fonts:" and a line per archived font, in the host's order, each once; a font that is
// a line of the not-copied text is left out.
ai::UnicodeString fontList(FontGathering& gathering) {
  std::vector<ai::UnicodeString>& names = gathering.archivedNames();
  // Sorting brings equal names together for std::unique. It reorders the gathering's own vector,
  // which is taken by reference.
  std::sort(names.begin(), names.end(), [](const ai::UnicodeString& a, const ai::UnicodeString& b) {
    return a.compare(b) < 0;
  });
  names.erase(std::unique(names.begin(), names.end(),
                          [](const ai::UnicodeString& a, const ai::UnicodeString& b) {
                            return a.compare(b) == 0;
                          }),
              names.end());
  ai::UnicodeString list{std::string(kFontListHeading)};
  const ai::UnicodeString lineBreak{std::string("\n")};
  for (const auto& name : names)
    if (!gathering.isNotCopied(name)) list.append(lineBreak).append(name);
  return list;
}

void removeIfPresent(const std::string& path) {
  if (hdi::core::pathExists(path)) hdi::core::deletePath(path);
}

}  // namespace

AIErr Plugin::buildArchive(AIArrayRef archiveRecord) {
  if (!recordSuitesPresent() || !sAIFont || !sAIFilePath || !sAIUnicodeString || !sAIUser)
    return kSPSuiteNotFoundError;
  // Set first, so every early return leaves the tooltip saying that no fonts were added.
  archiveTooltip = kNoFontsTooltip;
  auto* host = hdi::core::HostApp::instance();
  const auto frames = host->currentDocument().artOfTypes(hdi::core::TextFrameArtType);
  // Returns before any progress text is set or any workspace is made.
  if (frames.empty()) return kNothingToArchive;
  sAIUser->setProgressText(ai::UnicodeString(kProgressText).ref());

  const std::string workspace = workspaceFolder();
  // A workspace left from an earlier build is removed, so its copies cannot end up in this ZIP.
  if (!workspace.empty() && hdi::core::pathExists(workspace)) hdi::core::deletePath(workspace);
  // The user's alone, whatever the umask: a umask that took the owner's own bits would leave a
  // folder the copies cannot go into.
  if (workspace.empty() || !hdi::core::makePrivateFolder(workspace)) {
    hdi::core::alert(kWorkspaceFailed);
    return kOops;
  }

  FontGathering gathering(workspace);
  const int32_t frameCount = int32_t(frames.size());
  for (int32_t j = 0; j < frameCount; ++j) {
    // Progress counts frames, not runs: with 4 frames the bar steps through 0, 1, 2 and 3 of 4.
    sAIUser->updateProgress(j, frameCount);
    const hdi::core::TextRange text = frames[size_t(j)].textRange();
    if (text.isEmpty()) continue;
    for (const auto& run : text.runs()) gathering.gatherRun(run);
  }
  if (gathering.failed()) {
    // An archive without the files that could not be copied would pass for a whole one.
    sAIUser->closeProgress();
    hdi::core::alert(kZipFailed);
    return kOops;
  }

  const std::string zipPath = workspaceZipPath();
  const std::vector<std::string> files = filesForZip(gathering.copiedFiles());
  std::vector<const char*> paths;
  // The pointers stay valid while files lives, which covers the writeZipFile call.
  for (const auto& file : files) paths.push_back(file.c_str());
  removeIfPresent(zipPath);
  const int32_t written = writeZipFile(zipPath.c_str(), paths.data(), paths.size());
  sAIUser->closeProgress();
  if (written < 0) {
    hdi::core::alert(kZipFailed);
    return kOops;
  }

  {
    // The block ends the ZIP's in-memory copy before the font list is built.
    std::string zip;
    const ReadBack read = readZip(zipPath, zip);
    if (read != ReadBack::Read) {
      hdi::core::alert(read == ReadBack::TooLarge ? kEmbedFailed : kZipFailed);
      return kOops;
    }
    const AIErr embedded = appendEntry(archiveRecord, sAIEntry->fromBinary(zip.data(), zip.size()));
    if (embedded != kAINoError) {
      hdi::core::alert(kEmbedFailed);
      return embedded;
    }
  }

  const ai::UnicodeString list = fontList(gathering);
  const std::string listText = list.asUTF8();
  // A list ending in ':' is the heading alone, as in "Contains fonts:", so the tooltip keeps its
  // no-fonts text.
  if (!listText.empty() && listText.back() != ':') archiveTooltip = listText;
  // The result of appending the font list is what the function returns; the not-copied alert and
  // the cleanup below do not change it.
  const AIErr result = appendEntry(archiveRecord, sAIEntry->fromUnicodeString(list.ref()));

  if (gathering.anyNotCopied()) {
    ai::UnicodeString message{std::string(kNotCopiedHeading)};
    message.append(gathering.notCopied());
    sAIUser->messageAlert(message.ref());
  }
  // Earlier returns skip this step; the next build deletes the workspace and the ZIP before making
  // new ones.
  removeIfPresent(workspace);
  removeIfPresent(zipPath);
  return result;
}

}  // namespace tcask
