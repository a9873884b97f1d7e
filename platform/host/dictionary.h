// A document's dictionary: typed values by key. Arrays are shared by reference, so handing one
// out (or an entry holding bytes) never copies its contents. Values of entries never change
// after they are made; arrays and dictionaries change in place.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace host {

struct Array;

struct Entry {
  enum class Kind { Boolean, CString, Binary, UnicodeString, Array };

  Kind kind = Kind::Boolean;
  bool boolean = false;
  std::string text;                          // C string or Unicode string, as UTF-8
  std::shared_ptr<const std::string> bytes;  // binary
  std::shared_ptr<Array> array;

  static std::shared_ptr<Entry> makeBoolean(bool value);
  static std::shared_ptr<Entry> makeCString(std::string text);
  static std::shared_ptr<Entry> makeBinary(std::string bytes);
  static std::shared_ptr<Entry> makeUnicodeString(std::string text);
  static std::shared_ptr<Entry> makeArray(std::shared_ptr<Array> array);
};
using EntryPtr = std::shared_ptr<Entry>;

struct Array {
  std::vector<EntryPtr> entries;
};

struct Dictionary {
  std::map<std::string, EntryPtr> entries;
};

// The file form: {"KEY": VALUE, ...}, each VALUE one of {"boolean": true}, {"string": "text"},
// {"binary": "BASE64"}, {"unicode": "text"} or {"array": [VALUE, ...]}.
nlohmann::json dictionaryToJson(const Dictionary& dictionary);
// False with a reason for anything else.
bool dictionaryFromJson(const nlohmann::json& json, Dictionary& dictionary, std::string& error);

std::string encodeBase64(const std::string& bytes);
bool decodeBase64(const std::string& text, std::string& bytes);

}  // namespace host
