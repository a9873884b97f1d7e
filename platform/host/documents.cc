#include "documents.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace host {
namespace {

bool readFrames(const nlohmann::json& json, std::vector<TextFrame>& frames, std::string& error) {
  if (!json.is_array()) {
    error = "\"textFrames\" must be a list";
    return false;
  }
  for (const auto& frameJson : json) {
    const auto runs = frameJson.is_object() ? frameJson.find("runs") : frameJson.end();
    if (!frameJson.is_object() || runs == frameJson.end() || !runs->is_array()) {
      error = "a text frame must be an object with a list \"runs\"";
      return false;
    }
    TextFrame frame;
    for (const auto& runJson : *runs) {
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
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "this is not a document (JSON object)";
    return false;
  }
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
  json["textFrames"] = nlohmann::json::array();
  for (const auto& frame : document.frames) {
    auto runs = nlohmann::json::array();
    for (const auto& run : frame.runs) {
      runs.push_back({{"text", run.text}, {"font", run.font}});
      if (!run.inspectorFont.empty()) runs.back()["inspectorFont"] = run.inspectorFont;
    }
    json["textFrames"].push_back({{"runs", runs}});
  }
  json["dictionary"] = dictionaryToJson(*document.dictionary);
  return json.dump(1) + "\n";
}

bool readDocument(const std::filesystem::path& file, Document& document, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    error = "cannot read the document " + file.string();
    return false;
  }
  std::string problem;
  if (!parseDocument(text, document, problem)) {
    error = file.string() + ": " + problem;
    return false;
  }
  document.file = file;
  return true;
}

bool writeDocument(const Document& document, const std::filesystem::path& file,
                   std::string& error) {
  const auto temporary = file.parent_path() /
                         ("." + file.filename().string() + ".saving-" + std::to_string(::getpid()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << documentText(document);
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      error = "cannot write the document " + file.string();
      return false;
    }
  }
  std::error_code failure;
  std::filesystem::rename(temporary, file, failure);
  if (failure) {
    std::filesystem::remove(temporary, failure);
    error = "cannot write the document " + file.string();
    return false;
  }
  return true;
}

Document* Documents::current() {
  return at(current_);
}

Document* Documents::at(int index) {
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
  document.id = nextId_++;
  open_.push_back(std::make_unique<Document>(std::move(document)));
  current_ = count() - 1;
  return *open_.back();
}

void Documents::makeCurrent(int index) {
  if (index >= 0 && index < count()) current_ = index;
}

void Documents::closeCurrent() {
  if (!current()) return;
  open_.erase(open_.begin() + current_);
  if (current_ >= count()) current_ = count() - 1;
}

}  // namespace host
