// The host's open documents. A document is a JSON file holding its text frames (each a list of
// runs: text and a font name) and its dictionary:
//
//   {"textFrames": [{"runs": [{"text": "Poster", "font": "DejaVuSans-Bold"}]}],
//    "dictionary": {"KEY": {"boolean": true}}}
//
// Both parts are optional when read, and so is a run's "inspectorFont". One document is current
// while any is open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dictionary.h"

namespace host {

struct TextRun {
  std::string text;
  std::string font;  // as the document names it (the font's PostScript name)
  // The font the character inspector reports, where it differs from the text engine's `font`
  // (a document may name one to show which source wins); empty: `font`.
  std::string inspectorFont = {};
};

struct TextFrame {
  std::vector<TextRun> runs;
};

struct Document {
  uint64_t id = 0;             // unique among open documents, never 0
  std::filesystem::path file;  // where it was read from and is saved to
  std::vector<TextFrame> frames;
  std::shared_ptr<Dictionary> dictionary = std::make_shared<Dictionary>();
  bool modified = false;
};

// Reads a document file; false with a reason when it cannot be read, is not a regular file or
// is not a document (which includes one nested too deeply to read safely).
// The document of a file's text, and the text of a document (its file is not part of either).
bool parseDocument(const std::string& text, Document& document, std::string& error);
// Throws nlohmann::json::exception when a text is not UTF-8.
std::string documentText(const Document& document);

bool readDocument(const std::filesystem::path& file, Document& document, std::string& error);
// Writes a document file as `replaceFile` does: a read-only file is left as it was.
bool writeDocument(const Document& document, const std::filesystem::path& file, std::string& error);

class Documents {
 public:
  int count() const { return int(open_.size()); }
  // Null when no document is open.
  Document* current();
  // 0-based position of the current document, -1 when none.
  int currentIndex() const { return current_; }
  Document* find(uint64_t id);
  Document* at(int index);
  // The document open from that file, or null.
  Document* findFile(const std::filesystem::path& file);

  // Adds a document and makes it current. Its id is the lowest no open document has: as a real
  // host reuses handles, that of a closed document comes back.
  Document& add(Document document);
  void makeCurrent(int index);
  // Closes the current document; the one after it (or else the last) becomes current.
  void closeCurrent();

 private:
  std::vector<std::unique_ptr<Document>> open_;
  int current_ = -1;
};

}  // namespace host
