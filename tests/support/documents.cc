/*
 * Writes document and font-catalogue files as JSON for an in-process host, and reads the product's
 * record back as comparable strings, either from the live current document or from a saved file.
 * It also builds and unpacks ZIPs held in memory with libzip. processHome keeps one temporary HOME
 * for the whole process, and freshFolder makes numbered folders inside it. commandOutput and
 * shellQuoted together let tests run shell tools on paths that hold any character.
 */
#include "support/documents.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fonts.h"
#include "support/session.h"

namespace testing_support {

// A function-local static: the temporary HOME is made on the first call, lives until the program
// exits, and every caller gets the same path.
const std::filesystem::path& processHome() {
  static TemporaryHome home;
  return home.path();
}

std::filesystem::path freshFolder(const std::string& name) {
  // The numbered prefix keeps two calls with the same name apart; for example, the second call
  // ever, with "docs", gives work/2-docs.
  static int counter = 0;
  const auto folder = processHome() / "work" / (std::to_string(++counter) + "-" + name);
  std::filesystem::create_directories(folder);
  return folder;
}

// Null when there is no current document, when its dictionary lacks the key, or when the entry
// under it is not an array.
const host::Array* currentRecord(host::Host& host) {
  host::Document* document = host.documents.current();
  if (!document) return nullptr;
  const auto& entries = document->dictionary->entries;
  const auto it = entries.find("b41x_Typecask");
  if (it == entries.end() || it->second->kind != host::Entry::Kind::Array) return nullptr;
  return it->second->array.get();
}

void writeDocument(const std::filesystem::path& file, const std::vector<Frame>& frames,
                   const std::string& dictionaryJson) {
  nlohmann::json json;
  json["textFrames"] = nlohmann::json::array();
  // Each run becomes an object with "text" and "font", and each frame becomes an object whose
  // "runs" keeps the runs in order.
  for (const auto& frame : frames) {
    auto runs = nlohmann::json::array();
    for (const auto& [font, text] : frame) runs.push_back({{"text", text}, {"font", font}});
    json["textFrames"].push_back({{"runs", runs}});
  }
  // Parsing throws on text that is not JSON, so a malformed dictionaryJson fails the test before
  // any file is written.
  json["dictionary"] = nlohmann::json::parse(dictionaryJson);
  writeFile(file, json.dump());
}

void writeCatalogue(const std::filesystem::path& file, const std::vector<CatalogueFont>& fonts) {
  auto list = nlohmann::json::array();
  for (const auto& font : fonts)
    list.push_back({{"name", font.name},
                    {"fullName", font.fullName.empty() ? font.name : font.fullName},
                    {"files", font.files},
                    {"activated", font.activated}});
  writeFile(file, nlohmann::json{{"fonts", list}}.dump());
}

std::string installedFontFile(const std::string& postscriptName) {
  host::Font font;
  // Empty when the lookup fails or the match lists no files; otherwise the first of its files.
  if (!host::findInstalledFont(postscriptName, font) || font.files.empty()) return {};
  return font.files.front();
}

std::vector<std::string> describeRecord(const host::Array& record) {
  std::vector<std::string> out;
  for (const auto& entry : record.entries) {
    // Binary entries give their byte count, not their bytes; a 1024-byte entry gives
    // "binary:1024".
    switch (entry->kind) {
      case host::Entry::Kind::Boolean:
        out.push_back(std::string("boolean:") + (entry->boolean ? "true" : "false"));
        break;
      case host::Entry::Kind::CString:
        out.push_back("string:" + entry->text);
        break;
      case host::Entry::Kind::Binary:
        out.push_back("binary:" + std::to_string(entry->bytes->size()));
        break;
      case host::Entry::Kind::UnicodeString:
        out.push_back("unicode:" + entry->text);
        break;
      case host::Entry::Kind::Array:
        out.push_back("array:" + std::to_string(entry->array->entries.size()));
        break;
    }
  }
  return out;
}

std::vector<std::string> describeRecordInFile(const std::filesystem::path& file) {
  // Parsed with exceptions off, so a file that is not JSON gives a discarded value and then
  // {"none"} rather than an exception.
  const auto json = nlohmann::json::parse(readFile(file), nullptr, false);
  if (json.is_discarded() || !json.contains("dictionary") ||
      !json["dictionary"].contains("b41x_Typecask") ||
      !json["dictionary"]["b41x_Typecask"].contains("array"))
    return {"none"};
  std::vector<std::string> out;
  for (const auto& entry : json["dictionary"]["b41x_Typecask"]["array"]) {
    // Each saved entry is an object keyed by its kind; one that is not an object, or is empty,
    // shows as "?" so that the count of entries still matches.
    if (!entry.is_object() || entry.empty()) {
      out.push_back("?");
      continue;
    }
    const std::string kind = entry.begin().key();
    const auto& value = entry.begin().value();
    // Unlike describeRecord, a binary entry shows no size here, and a kind whose value is not a
    // string shows the kind alone.
    if (kind == "boolean")
      out.push_back(std::string("boolean:") + (value.get<bool>() ? "true" : "false"));
    else if (kind == "binary")
      out.push_back("binary");
    else if (value.is_string())
      out.push_back(kind + ":" + value.get<std::string>());
    else
      out.push_back(kind);
  }
  return out;
}

std::string zipOfRecord(const host::Array& record) {
  // Empty when the record has fewer than three entries or entry 2 is not binary.
  if (record.entries.size() < 3 || record.entries[2]->kind != host::Entry::Kind::Binary) return {};
  return *record.entries[2]->bytes;
}

std::string commandOutput(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int result = ::pclose(pipe);
  // Gives -1 when the command did not exit normally, as when a signal killed it; *status is left
  // untouched when popen fails.
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return output;
}

std::string scriptQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    // Only the double quote and the backslash are escaped, so a"b becomes "a\"b".
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Inside single quotes only the quote itself is special, so each quote closes the quoting, adds
  // an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string zipHolding(const std::string& name, const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // An empty, growable buffer source; opening it with ZIP_TRUNCATE starts a new archive in it.
  zip_source_t* written = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = written ? zip_open_from_source(written, ZIP_TRUNCATE, &error) : nullptr;
  zip_error_fini(&error);
  if (!archive) {
    ADD_FAILURE() << "no ZIP can be made in memory";
    if (written) zip_source_free(written);
    return {};
  }
  // zip_close would otherwise free the source along with the archive; the extra reference keeps
  // the written bytes readable, and the last zip_source_free drops it.
  zip_source_keep(written);  // read back after the archive is closed
  // With freep 0 the member's bytes are neither copied nor freed, so `bytes` must still be alive
  // at zip_close, which reads them.
  zip_source_t* member = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
  const bool added = member && zip_file_add(archive, name.c_str(), member, 0) >= 0;
  // Once added, the member source belongs to the archive, so only a source that was not added is
  // freed here.
  if (member && !added) zip_source_free(member);
  if (!added || zip_set_file_compression(archive, 0, ZIP_CM_STORE, 0) != 0 ||
      zip_close(archive) != 0) {
    ADD_FAILURE() << "the ZIP of " << name << " was not written";
    zip_discard(archive);
    zip_source_free(written);
    return {};
  }
  std::string zip;
  zip_stat_t stat;
  // The source is reopened to copy out what was written; a short read empties the result, which is
  // then reported as a failure.
  if (zip_source_stat(written, &stat) == 0 && zip_source_open(written) == 0) {
    zip.resize(stat.size);
    if (zip_source_read(written, zip.data(), stat.size) != zip_int64_t(stat.size)) zip.clear();
    zip_source_close(written);
  }
  zip_source_free(written);
  if (zip.empty()) ADD_FAILURE() << "the ZIP of " << name << " does not read back";
  return zip;
}

std::vector<std::pair<std::string, std::string>> zipMembers(const std::string& zip) {
  std::vector<std::pair<std::string, std::string>> members;
  zip_error_t error;
  // The buffer is neither copied nor freed, so `zip` must outlive the archive, which it does
  // within this call.
  zip_source_t* source = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
  zip_t* archive =
      source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (!archive) {
    ADD_FAILURE() << "the record's ZIP does not open";
    if (source) zip_source_free(source);
    return members;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    // ZIP_FL_ENC_RAW gives each name as stored, without any conversion to UTF-8.
    zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &stat);
    std::string bytes(stat.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
    // A member that does not open, or reads short, is reported but still listed with whatever
    // bytes were read and zeros after them.
    if (!file || zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
      ADD_FAILURE() << "member " << stat.name << " does not read";
    if (file) zip_fclose(file);
    members.emplace_back(stat.name, bytes);
  }
  // Closing the archive also frees the source it was opened from.
  zip_close(archive);
  return members;
}

}  // namespace testing_support
