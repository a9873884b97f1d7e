// "AI Unicode String Suite" 9 and "AI File Path Suite" 8: text and path objects held by
// plug-ins. Strings keep UTF-8; positions count characters.
#include <filesystem>

#include "ai_objects.h"
#include "document_suites.h"
#include "sdk/ai_file_path_suite.h"
#include "sdk/ai_unicode_string_suite.h"

namespace host {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; every other byte begins a character.
bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counts the lead bytes among the first `bytes` bytes and ignores any count past the end. Example:
// "aé" is 61 C3 A9, so 3 bytes give 2 characters.
size_t characterCount(const std::string& text, size_t bytes) {
  size_t characters = 0;
  for (size_t i = 0; i < bytes && i < text.size(); ++i)
    if (!isContinuationByte(text[i])) ++characters;
  return characters;
}

// Gives the byte where character number `characters` begins, or text.size() when the text has
// fewer characters. Example: in "aéb", character 2 begins at byte 3.
size_t byteOffset(const std::string& text, size_t characters) {
  size_t i = 0;
  for (; i < text.size(); ++i) {
    if (!isContinuationByte(text[i])) {
      if (characters == 0) break;
      --characters;
    }
  }
  return i;
}

// ---- Unicode strings ----
AIErr create(const char* utf8, size_t length, AIUnicodeStringRef* text) {
  // A null utf8 is allowed only with length 0, and it makes an empty string. length counts bytes,
  // so zero bytes inside the text are kept.
  if (!text || (!utf8 && length)) return kSPBadParameterError;
  *text = handOut<AIUnicodeStringOpaque>(&LiveReferences::strings,
                                         utf8 ? std::string(utf8, length) : std::string());
  return kAINoError;
}

AIErr destroy(AIUnicodeStringRef text) {
  return takeBack(&LiveReferences::strings, text) ? kAINoError : kSPBadParameterError;
}

AIErr assign(AIUnicodeStringRef target, AIUnicodeStringRef source) {
  if (!target || !source) return kSPBadParameterError;
  target->text = source->text;
  return kAINoError;
}

AIErr append(AIUnicodeStringRef text, AIUnicodeStringRef tail) {
  if (!text || !tail) return kSPBadParameterError;
  text->text += tail->text;
  return kAINoError;
}

// A null string compares as empty, so null and "" are equal. The result is always -1, 0 or 1.
int32_t compare(AIUnicodeStringRef a, AIUnicodeStringRef b) {
  // Byte order of UTF-8 is code point order.
  const int order = (a ? a->text : std::string()).compare(b ? b->text : std::string());
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

size_t find(AIUnicodeStringRef text, AIUnicodeStringRef piece, size_t start) {
  if (!text || !piece) return kAIUnicodeStringNotFound;
  // start counts characters. It becomes a byte offset for the search, and a hit is turned back
  // into a character position. A start past the end searches from the end, where only an empty
  // piece is found.
  const size_t at = text->text.find(piece->text, byteOffset(text->text, start));
  return at == std::string::npos ? kAIUnicodeStringNotFound : characterCount(text->text, at);
}

size_t length(AIUnicodeStringRef text) {
  // A null string has length 0.
  return text ? characterCount(text->text, text->text.size()) : 0;
}

AIErr getUTF8(AIUnicodeStringRef text, const char** utf8, size_t* size) {
  if (!text || !utf8 || !size) return kSPBadParameterError;
  *utf8 = text->text.c_str();
  *size = text->text.size();
  return kAINoError;
}

const AIUnicodeStringSuite unicodeStringSuite = {create,  destroy, assign, append,
                                                 compare, find,    length, getUTF8};

// ---- File paths ----
// Trailing separators name the same place; the root keeps its one.
std::filesystem::path placeOf(const std::string& text) {
  // Example: "/a/b//" becomes "/a/b", while "/" stays. Without trimming, filename() of "/a/b/"
  // would be empty.
  std::string trimmed = text;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return trimmed;
}

AIErr createPath(AIFilePathRef* path) {
  if (!path) return kSPBadParameterError;
  *path = handOut<AIFilePathOpaque>(&LiveReferences::paths, std::string());
  return kAINoError;
}

AIErr destroyPath(AIFilePathRef path) {
  return takeBack(&LiveReferences::paths, path) ? kAINoError : kSPBadParameterError;
}

AIErr setFromText(AIFilePathRef path, AIUnicodeStringRef text) {
  if (!path || !text) return kSPBadParameterError;
  // The text is stored exactly as given. Trailing separators are trimmed only when a part is taken
  // out.
  path->path = text->text;
  return kAINoError;
}

AIErr assignPath(AIFilePathRef path, AIFilePathRef source) {
  if (!path || !source) return kSPBadParameterError;
  path->path = source->path;
  return kAINoError;
}

AIBoolean isEmpty(AIFilePathRef path) {
  // A null path counts as empty.
  return !path || path->path.empty();
}

AIErr getFullPath(AIFilePathRef path, AIBoolean, AIUnicodeStringRef text) {
  if (!path || !text) return kSPBadParameterError;
  text->text = path->path;
  return kAINoError;
}

AIErr getFileName(AIFilePathRef path, AIBoolean, AIUnicodeStringRef text) {
  if (!path || !text) return kSPBadParameterError;
  // Example: "/x/font.otf/" gives "font.otf".
  text->text = placeOf(path->path).filename().string();
  return kAINoError;
}

AIErr getFileNameNoExtension(AIFilePathRef path, AIUnicodeStringRef text) {
  if (!path || !text) return kSPBadParameterError;
  // Example: "/x/font.otf" gives "font".
  text->text = placeOf(path->path).stem().string();
  return kAINoError;
}

AIErr getParent(AIFilePathRef path, AIFilePathRef parent) {
  if (!path || !parent) return kSPBadParameterError;
  // Example: "/a/b/" gives "/a".
  parent->path = placeOf(path->path).parent_path().string();
  return kAINoError;
}

AIErr addComponent(AIFilePathRef path, AIUnicodeStringRef component) {
  if (!path || !component) return kSPBadParameterError;
  // Trimming first means "/a/" with "b" gives "/a/b". Under std::filesystem, an absolute component
  // replaces the whole path.
  path->path = (placeOf(path->path) / component->text).string();
  return kAINoError;
}

const AIFilePathSuite filePathSuite = {
    createPath, destroyPath,  setFromText, assignPath,
    isEmpty,    getFullPath,  getFileName, getFileNameNoExtension,
    getParent,  addComponent,
};

}  // namespace

void registerStringSuites(SuiteRegistry& registry) {
  registry.add(kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion, &unicodeStringSuite);
  registry.add(kAIFilePathSuite, kAIFilePathSuiteVersion, &filePathSuite);
}

}  // namespace host
