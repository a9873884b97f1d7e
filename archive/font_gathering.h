// Gathering a document's font files into the workspace, run by run.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "hdi/core/text_range.h"
#include "sdk/ai_types.h"
#include "sdk/ai_unicode_string.h"

namespace tcask {

// The host's key of the run's font: the text engine's font when the host knows it, else the
// first font the character inspector lists.
AIFontKey fontKeyOf(const hdi::core::TextRange& run);

class FontGathering {
 public:
  // `workspace` ends with a separator.
  explicit FontGathering(std::string workspace) : workspace_(std::move(workspace)) {}

  // Copies the files of the run's font into the workspace and notes the font; a font the host
  // marks as not activated is noted for the report. A file that is gone, or is not a regular
  // file, is left out; after any other failed copy nothing more is copied.
  void gatherRun(const hdi::core::TextRange& run);

  // A copy failed for another reason than a missing source (a full disk, say).
  bool failed() const { return failed_; }
  // Paths of the copies in the workspace, one per copy made (repeats included). A file of the
  // same name as one copied before from another place is kept under a name of its own, and the
  // files of one font take one number together (`Font 2.pfb`, `Font 2.afm`), so that a Type 1
  // font's outline and metrics keep one stem, which no other font's Type 1 file has.
  std::vector<std::string>& copiedFiles() { return copiedFiles_; }
  // The font's name for each copy made.
  std::vector<ai::UnicodeString>& archivedNames() { return archivedNames_; }
  // The names of fonts not activated, each followed by a line break, each once.
  const ai::UnicodeString& notCopied() const { return notCopied_; }
  // Whether `name` is a whole line of notCopied(), not a piece of another font's name there.
  bool isNotCopied(const ai::UnicodeString& name) const;
  bool anyNotCopied() const { return anyNotCopied_; }

 private:
  struct FontFile {
    std::string source;
    std::string real;  // the real path, which tells a file named two ways
    std::string name;  // its own name
  };
  struct CopyName {
    std::string name;
    int number;  // 1 for the file's own name
  };

  // The number that one font's files take together.
  int fontNumber(const std::vector<FontFile>& files) const;
  // Whether the files not copied before have names no copy has taken under `number`.
  bool namesFreeUnder(const std::vector<FontFile>& files, int number) const;
  // Whether the Type 1 files not copied before have, under `number`, stems no Type 1 copy has.
  bool stemsFreeUnder(const std::vector<FontFile>& files, int number) const;
  // The name the file was copied under before, else its name under `number`.
  CopyName copyName(const FontFile& file, int number) const;

  std::string workspace_;
  std::map<std::string, CopyName> copyNames_;  // by the real path of each file copied
  std::set<std::string> takenNames_;           // folded, as names in the ZIP are compared
  std::vector<std::string> copiedFiles_;
  std::vector<ai::UnicodeString> archivedNames_;
  ai::UnicodeString notCopied_;
  std::vector<ai::UnicodeString> notCopiedNames_;
  bool anyNotCopied_ = false;
  bool failed_ = false;
};

// The names of the fonts that the current document's text uses and that lack a font file on
// this computer (the host knows none, or one of those it names is not a regular file here),
// each once, in the order they are met.
std::vector<std::string> fontsLackingFiles();

}  // namespace tcask
