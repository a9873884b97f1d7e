/*
 * Reads and writes document files as JSON and keeps the host's list of open documents.
 * parseDocument screens the text for excessive nesting before parsing. It then reads the text
 * frames and the dictionary into a fresh Document that replaces the caller's only on success;
 * documentText goes the other way. readDocument and writeDocument wrap these with file access and
 * prefix errors with the file name. Documents owns each open document through a unique_ptr, so
 * pointers it hands out stay valid until that document is closed, and it tracks the current one by
 * index.
 */
#include "documents.h"

#include <nlohmann/json.hpp>

#include "files/reading.h"
#include "files/replacing_file.h"

namespace host {
namespace {

// Far deeper than any document needs; the dictionary is read recursively, so a file nested
// without end would otherwise exhaust the stack.
constexpr int kMaxNesting = 256;

// This is a character scan, not a parse. Brackets inside strings are skipped, and a backslash
// skips the character after it, so an escaped quote does not end the string. "[[1]]" reaches depth
// 2, and the 257th opening bracket in a row returns true.
bool nestedTooDeeply(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxNesting) return true;
    } else if (c == '}' || c == ']') {
      // Unbalanced closing brackets can drive the depth below zero; the parser rejects such text
      // afterwards.
      --depth;
    }
  }
  return false;
}

// Frames are appended to `frames` in file order. The first malformed frame or run stops the read
// with `error` set.
bool readFrames(const nlohmann::json& json, std::vector<TextFrame>& frames, std::string& error) {
  if (!json.is_array()) {
    error = "\"textFrames\" must be a list";
    return false;
  }
  for (const auto& frameJson : json) {
    // find is only valid on an object, so a non-object gets end() and fails the check below.
    const auto runs = frameJson.is_object() ? frameJson.find("runs") : frameJson.end();
    if (!frameJson.is_object() || runs == frameJson.end() || !runs->is_array()) {
      error = "a text frame must be an object with a list \"runs\"";
      return false;
    }
    TextFrame frame;
    for (const auto& runJson : *runs) {
      // value() with a null default turns a missing "text" or "font" into null, which fails
      // is_string.
      if (!runJson.is_object() || !runJson.value("text", nlohmann::json()).is_string() ||
          !runJson.value("font", nlohmann::json()).is_string()) {
        error = "a run must be an object with the texts \"text\" and \"font\"";
        return false;
      }
      const auto inspectorFont = runJson.find("inspectorFont");
      if (inspectorFont != runJson.end() && !inspectorFont->is_string()) {
        error = "a run's \"inspectorFont\" must be a text";
        return false;
      }
      frame.runs.push_back(TextRun{
          runJson["text"], runJson["font"],
          inspectorFont != runJson.end() ? inspectorFont->get<std::string>() : std::string()});
    }
    frames.push_back(std::move(frame));
  }
  return true;
}

}  // namespace

bool parseDocument(const std::string& text, Document& document, std::string& error) {
  if (nestedTooDeeply(text)) {
    error = "nested more than " + std::to_string(kMaxNesting) + " levels deep";
    return false;
  }
  // Parsing runs without exceptions: bad JSON comes back as a discarded value.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "this is not a document (JSON object)";
    return false;
  }
  // This starts from a new Document with id 0, no file and its own empty dictionary. Assigning it
  // below replaces those in the caller's document too.
  Document read;
  if (auto frames = json.find("textFrames"); frames != json.end())
    if (!readFrames(*frames, read.frames, error)) return false;
  if (auto dictionary = json.find("dictionary"); dictionary != json.end())
    if (!dictionaryFromJson(*dictionary, *read.dictionary, error)) return false;
  document = std::move(read);
  return true;
}

std::string documentText(const Document& document) {
  nlohmann::json json;
  // "textFrames" is written even when there are none.
  json["textFrames"] = nlohmann::json::array();
  for (const auto& frame : document.frames) {
    auto runs = nlohmann::json::array();
    for (const auto& run : frame.runs) {
      runs.push_back({{"text", run.text}, {"font", run.font}});
      // inspectorFont is written only when set, which matches the empty default on reading.
      if (!run.inspectorFont.empty()) runs.back()["inspectorFont"] = run.inspectorFont;
    }
    json["textFrames"].push_back({{"runs", runs}});
  }
  json["dictionary"] = dictionaryToJson(*document.dictionary);
  // The output indents one space per level and ends with a newline.
  return json.dump(1) + "\n";
}

bool readDocument(const std::filesystem::path& file, Document& document, std::string& error) {
  std::string text, reason;
  if (files::readRegularFile(file.string(), text, reason) != files::ReadOutcome::Read) {
    error = "cannot read the document " + file.string() + ": " + reason;
    return false;
  }
  std::string problem;
  if (!parseDocument(text, document, problem)) {
    error = file.string() + ": " + problem;
    return false;
  }
  // The file is set only after a successful parse.
  document.file = file;
  return true;
}

bool writeDocument(const Document& document, const std::filesystem::path& file,
                   std::string& error) {
  std::string text, reason;
  try {
    // documentText may throw on a text that is not UTF-8; catching it here turns that into a false
    // return.
    text = documentText(document);
  } catch (const nlohmann::json::exception&) {
    // A plug-in may store any bytes in a text; the file holds only UTF-8.
    error = "cannot write the document " + file.string() + ": a text in it is not UTF-8";
    return false;
  }
  if (files::replaceFile(file.string(), text, files::ReplacingFile::NewFileAccess::Everyone,
                         reason))
    return true;
  error = "cannot write the document " + file.string() + ": " + reason;
  return false;
}

Document* Documents::current() {
  return at(current_);
}

Document* Documents::at(int index) {
  // Any index outside 0..count()-1, including -1, gives null.
  return index >= 0 && index < count() ? open_[size_t(index)].get() : nullptr;
}

Document* Documents::find(uint64_t id) {
  for (auto& document : open_)
    if (document->id == id) return document.get();
  return nullptr;
}

Document* Documents::findFile(const std::filesystem::path& file) {
  for (auto& document : open_)
    if (document->file == file) return document.get();
  return nullptr;
}

Document& Documents::add(Document document) {
  // The id is the lowest free one from 1: with ids 1 and 3 open, the new document gets 2. Each
  // candidate is checked against every open document.
  document.id = 1;
  while (find(document.id)) ++document.id;
  open_.push_back(std::make_unique<Document>(std::move(document)));
  // The new document goes last, so it becomes current at index count()-1.
  current_ = count() - 1;
  return *open_.back();
}

void Documents::makeCurrent(int index) {
  // An out-of-range index leaves the current document unchanged.
  if (index >= 0 && index < count()) current_ = index;
}

void Documents::closeCurrent() {
  if (!current()) return;
  // The document after the closed one slides into the same index and so becomes current.
  open_.erase(open_.begin() + current_);
  // If the closed document was last, the new last one becomes current. Closing the only document
  // leaves -1.
  if (current_ >= count()) current_ = count() - 1;
}

}  // namespace host
