/*
 * Converts dictionary entries to and from the JSON file form, and builds entries through the Entry
 * factories. entryToJson and entryFromJson recurse through arrays, and the dictionary-level
 * functions apply them key by key. Binary bytes travel as base64 text through OpenSSL's block
 * encoder and decoder. Reading builds into a separate dictionary, so a failure leaves the caller's
 * dictionary as it was.
 */
#include "dictionary.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

namespace host {
namespace {

// Each kind becomes a one-member object named after it. A binary entry with no bytes comes out as
// empty base64, and an array entry with no array comes out as an empty list.
nlohmann::json entryToJson(const Entry& entry) {
  switch (entry.kind) {
    case Entry::Kind::Boolean:
      return {{"boolean", entry.boolean}};
    case Entry::Kind::CString:
      return {{"string", entry.text}};
    case Entry::Kind::Binary:
      return {{"binary", encodeBase64(entry.bytes ? *entry.bytes : std::string())}};
    case Entry::Kind::UnicodeString:
      return {{"unicode", entry.text}};
    case Entry::Kind::Array: {
      auto list = nlohmann::json::array();
      if (entry.array)
        for (const auto& element : entry.array->entries) list.push_back(entryToJson(*element));
      return {{"array", list}};
    }
  }
  // Reached only for a kind value outside the enum, which yields a JSON null.
  return nullptr;
}

// On failure this returns null with `error` set. An error inside an array element passes up
// unchanged, so the message names the innermost fault.
EntryPtr entryFromJson(const nlohmann::json& json, std::string& error) {
  // Objects with zero or several members fail here, so {"boolean": true, "string": "x"} is
  // refused.
  if (!json.is_object() || json.size() != 1) {
    error = "a value must be an object with one of boolean, string, binary, unicode, array";
    return nullptr;
  }
  const auto only = json.begin();
  const std::string& kind = only.key();
  const nlohmann::json& value = only.value();
  if (kind == "boolean" && value.is_boolean()) return Entry::makeBoolean(value.get<bool>());
  if (kind == "string" && value.is_string()) return Entry::makeCString(value.get<std::string>());
  if (kind == "unicode" && value.is_string())
    return Entry::makeUnicodeString(value.get<std::string>());
  if (kind == "binary" && value.is_string()) {
    std::string bytes;
    if (decodeBase64(value.get_ref<const std::string&>(), bytes))
      return Entry::makeBinary(std::move(bytes));
    error = "a binary value is not base64";
    return nullptr;
  }
  // Any element that fails stops the whole array and drops what was built so far.
  if (kind == "array" && value.is_array()) {
    auto array = std::make_shared<Array>();
    for (const auto& element : value) {
      EntryPtr entry = entryFromJson(element, error);
      if (!entry) return nullptr;
      array->entries.push_back(std::move(entry));
    }
    return Entry::makeArray(std::move(array));
  }
  // This also catches a known kind with a value of the wrong type, such as {"boolean": "yes"}.
  error = "unknown value kind \"" + kind + "\" or a value of the wrong type";
  return nullptr;
}

}  // namespace

EntryPtr Entry::makeBoolean(bool value) {
  auto entry = std::make_shared<Entry>();
  entry->kind = Kind::Boolean;
  entry->boolean = value;
  return entry;
}

EntryPtr Entry::makeCString(std::string text) {
  auto entry = std::make_shared<Entry>();
  entry->kind = Kind::CString;
  entry->text = std::move(text);
  return entry;
}

EntryPtr Entry::makeBinary(std::string bytes) {
  auto entry = std::make_shared<Entry>();
  entry->kind = Kind::Binary;
  entry->bytes = std::make_shared<const std::string>(std::move(bytes));
  return entry;
}

EntryPtr Entry::makeUnicodeString(std::string text) {
  auto entry = std::make_shared<Entry>();
  entry->kind = Kind::UnicodeString;
  entry->text = std::move(text);
  return entry;
}

EntryPtr Entry::makeArray(std::shared_ptr<Array> array) {
  auto entry = std::make_shared<Entry>();
  entry->kind = Kind::Array;
  entry->array = std::move(array);
  return entry;
}

nlohmann::json dictionaryToJson(const Dictionary& dictionary) {
  auto json = nlohmann::json::object();
  // Iteration over the std::map goes in sorted key order.
  for (const auto& [key, entry] : dictionary.entries) json[key] = entryToJson(*entry);
  return json;
}

bool dictionaryFromJson(const nlohmann::json& json, Dictionary& dictionary, std::string& error) {
  if (!json.is_object()) {
    error = "the dictionary must be an object";
    return false;
  }
  Dictionary read;
  for (const auto& [key, value] : json.items()) {
    EntryPtr entry = entryFromJson(value, error);
    if (!entry) {
      // The key is prefixed to the reason, for example `dictionary key "a": a binary value is not
      // base64`.
      error = "dictionary key \"" + key + "\": " + error;
      return false;
    }
    read.entries[key] = std::move(entry);
  }
  dictionary = std::move(read);
  return true;
}

std::string encodeBase64(const std::string& bytes) {
  // Four characters are needed per started group of three bytes, so 5 bytes take 4 * ((5 + 2) / 3)
  // = 8 characters.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  // The text is trimmed to the count the encoder reports.
  text.resize(size_t(written));
  return text;
}

bool decodeBase64(const std::string& text, std::string& bytes) {
  // Only padded base64 is accepted: "QUI" (3 characters) fails here, while "QUI=" passes.
  if (text.size() % 4 != 0) return false;
  // This leaves room for three bytes per four characters, the most the block decoder can write.
  std::string decoded(text.size() / 4 * 3, '\0');
  const int written =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                      reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
  if (written < 0) return false;
  // The block decoder counts the padding as zero bytes.
  size_t size = size_t(written);
  // For "QUI=" the decoder reports 3 bytes, and the one trailing '=' leaves 2. For "QQ==" both
  // checks apply, and 3 drops to 1.
  if (!text.empty() && text.back() == '=') --size;
  if (text.size() > 1 && text[text.size() - 2] == '=') --size;
  decoded.resize(size);
  bytes = std::move(decoded);
  return true;
}

}  // namespace host
