// "AI Document Suite" 21, "AI Dictionary Suite" 10, "AI Array Suite" 6 and "AI Entry Suite" 7
// over the current Host's documents.
#include <cstring>
#include <set>

#include "ai_objects.h"
#include "document_suites.h"
#include "host.h"
#include "sdk/ai_array_suite.h"
#include "sdk/ai_dictionary_suite.h"
#include "sdk/ai_document_suite.h"
#include "sdk/ai_entry_suite.h"

namespace host {
namespace {

// Null when the Host has no current document. Each document call answers that case with
// kAINoDocumentError.
Document* currentDocument() {
  return Host::current().documents.current();
}

// ---- Document ----
AIErr getDictionary(AIDictionaryRef* dictionary) {
  // The output is cleared before the document is looked up, so a failed call leaves null rather
  // than an old reference.
  if (!dictionary) return kSPBadParameterError;
  *dictionary = nullptr;
  // Each success counts one more live dictionary, which stays counted until releaseDictionary
  // takes it back.
  Document* document = currentDocument();
  if (!document) return kAINoDocumentError;
  *dictionary = handOut<AIDictionaryOpaque>(&LiveReferences::dictionaries, document->dictionary);
  return kAINoError;
}

AIErr getFilePath(AIFilePathRef path) {
  if (!path) return kSPBadParameterError;
  Document* document = currentDocument();
  if (!document) return kAINoDocumentError;
  // The path goes into an object the caller supplies, so it is not counted as a handed-out
  // reference.
  path->path = document->file.string();
  return kAINoError;
}

AIErr getModified(AIBoolean* modified) {
  Document* document = currentDocument();
  if (!modified) return kSPBadParameterError;
  if (!document) return kAINoDocumentError;
  *modified = document->modified;
  return kAINoError;
}

AIErr setModified(AIBoolean modified) {
  Document* document = currentDocument();
  if (!document) return kAINoDocumentError;
  // Any nonzero value counts as modified.
  document->modified = modified != 0;
  return kAINoError;
}

// Aggregate initialisation is positional, so these functions must follow the order of the suite's
// fields.
const AIDocumentSuite documentSuite = {getDictionary, getFilePath, getModified, setModified};

// ---- Dictionary ----
AIDictKey key(const char* name) {
  // Keys live as long as the process; the same text always gives the same key.
  static std::set<std::string> keys;
  // A set element never moves, so a pointer to the kept text stays valid. Equal text finds the
  // element already there, so key("a") called twice returns the same key.
  if (!name) return nullptr;
  const std::string& kept = *keys.insert(name).first;
  return reinterpret_cast<AIDictKey>(const_cast<std::string*>(&kept));
}

const std::string* keyText(AIDictKey key) {
  // Only keys made by `key` can be read back this way, since each one is the address of a kept
  // string.
  return reinterpret_cast<const std::string*>(key);
}

AIBoolean isKnown(AIDictionaryRef dictionary, AIDictKey key) {
  // A null dictionary or key gives false rather than an error.
  return dictionary && key && dictionary->dictionary->entries.count(*keyText(key)) != 0;
}

AIErr getArrayEntry(AIDictionaryRef dictionary, AIDictKey key, AIArrayRef* array) {
  if (!array) return kSPBadParameterError;
  *array = nullptr;
  // The output is already cleared here, so a bad dictionary or key also leaves null.
  if (!dictionary || !key) return kSPBadParameterError;
  const auto& entries = dictionary->dictionary->entries;
  const auto it = entries.find(*keyText(key));
  // A missing key and an entry of another kind give different errors, so a caller can tell them
  // apart.
  if (it == entries.end()) return kAINoSuchKeyError;
  if (it->second->kind != Entry::Kind::Array) return kAIWrongKindError;
  *array = handOut<AIArrayOpaque>(&LiveReferences::arrays, it->second->array);
  return kAINoError;
}

AIErr setArrayEntry(AIDictionaryRef dictionary, AIDictKey key, AIArrayRef array) {
  if (!dictionary || !key || !array) return kSPBadParameterError;
  // operator[] adds the key, or replaces whatever entry it held, of any kind.
  dictionary->dictionary->entries[*keyText(key)] = Entry::makeArray(array->array);
  return kAINoError;
}

AIErr releaseDictionary(AIDictionaryRef dictionary) {
  // Null gives kSPBadParameterError. Otherwise the wrapper is deleted and the live count of
  // dictionaries drops by one.
  return takeBack(&LiveReferences::dictionaries, dictionary) ? kAINoError : kSPBadParameterError;
}

const AIDictionarySuite dictionarySuite = {key, isKnown, getArrayEntry, setArrayEntry,
                                           releaseDictionary};

// ---- Array ----
AIErr createArray(AIArrayRef* array) {
  // The new array starts empty and counts as live until releaseArray.
  if (!array) return kSPBadParameterError;
  *array = handOut<AIArrayOpaque>(&LiveReferences::arrays, std::make_shared<Array>());
  return kAINoError;
}

int32_t count(AIArrayRef array) {
  // A null array counts as empty, so getEntry and deleteEntry then reject every index.
  return array ? int32_t(array->array->entries.size()) : 0;
}

AIErr getEntry(AIArrayRef array, int32_t index, AIEntryRef* entry) {
  if (!entry) return kSPBadParameterError;
  *entry = nullptr;
  if (!array) return kSPBadParameterError;
  // Valid indexes run from 0 to count minus one. With 3 entries, 0 to 2 pass and 3 gives
  // kAIIndexError.
  if (index < 0 || index >= count(array)) return kAIIndexError;
  *entry = handOut<AIEntryOpaque>(&LiveReferences::entries, array->array->entries[size_t(index)]);
  return kAINoError;
}

AIErr deleteEntry(AIArrayRef array, int32_t index) {
  if (!array) return kSPBadParameterError;
  if (index < 0 || index >= count(array)) return kAIIndexError;
  auto& entries = array->array->entries;
  // Later entries shift down, so deleting index 0 of 3 makes the old index 1 the new 0.
  entries.erase(entries.begin() + index);
  return kAINoError;
}

AIErr appendEntry(AIArrayRef array, AIEntryRef entry) {
  if (!array || !entry) return kSPBadParameterError;
  // An array inside itself would make the document endless.
  if (entry->entry->kind == Entry::Kind::Array && entry->entry->array == array->array)
    return kSPBadParameterError;
  // The entry takes the last index, count minus one.
  array->array->entries.push_back(entry->entry);
  return kAINoError;
}

AIErr releaseArray(AIArrayRef array) {
  return takeBack(&LiveReferences::arrays, array) ? kAINoError : kSPBadParameterError;
}

const AIArraySuite arraySuite = {createArray, count,       getEntry,
                                 deleteEntry, appendEntry, releaseArray};

// ---- Entry ----
AIEntryRef entryOf(EntryPtr entry) {
  // Every entry made by the from functions counts as live until releaseEntry.
  return handOut<AIEntryOpaque>(&LiveReferences::entries, std::move(entry));
}

AIEntryRef fromBoolean(AIBoolean value) {
  return entryOf(Entry::makeBoolean(value != 0));
}

AIEntryRef fromCString(const char* text) {
  // Null text gives a null entry rather than an error code.
  return text ? entryOf(Entry::makeCString(text)) : nullptr;
}

AIEntryRef fromBinary(const void* data, size_t size) {
  // Null data is accepted only with size 0. Data over kAIEntryMaximumBinarySize gives null.
  if ((!data && size) || size > kAIEntryMaximumBinarySize) return nullptr;
  return entryOf(Entry::makeBinary(std::string(static_cast<const char*>(data), size)));
}

AIEntryRef fromUnicodeString(AIUnicodeStringRef text) {
  return text ? entryOf(Entry::makeUnicodeString(text->text)) : nullptr;
}

// The entry's value when it is of that kind.
const Entry* ofKind(AIEntryRef entry, Entry::Kind kind, AIErr& error) {
  // A null entry gives kSPBadParameterError and another kind gives kAIWrongKindError. This is
  // checked before the caller's output pointer, so a wrong kind is reported even when that pointer
  // is null.
  error = !entry                       ? kSPBadParameterError
          : entry->entry->kind != kind ? kAIWrongKindError
                                       : kAINoError;
  return error ? nullptr : entry->entry.get();
}

AIErr toBoolean(AIEntryRef entry, AIBoolean* value) {
  AIErr error = kAINoError;
  const Entry* e = ofKind(entry, Entry::Kind::Boolean, error);
  if (!e) return error;
  if (!value) return kSPBadParameterError;
  *value = e->boolean;
  return kAINoError;
}

AIErr toCString(AIEntryRef entry, const char** text) {
  AIErr error = kAINoError;
  const Entry* e = ofKind(entry, Entry::Kind::CString, error);
  if (!e) return error;
  // The caller gets a pointer into the entry's own text, not a copy.
  if (!text) return kSPBadParameterError;
  *text = e->text.c_str();
  return kAINoError;
}

AIErr toBinary(AIEntryRef entry, void* data, size_t* size) {
  AIErr error = kAINoError;
  const Entry* e = ofKind(entry, Entry::Kind::Binary, error);
  if (!e) return error;
  if (!size) return kSPBadParameterError;
  const size_t held = e->bytes->size();
  // With null data only the size is reported, so a caller can size a buffer and then call again.
  if (!data) {
    *size = held;
    return kAINoError;
  }
  // The buffer must hold everything. Holding 10 bytes with *size 8 gives kSPBadParameterError and
  // copies nothing.
  if (*size < held) return kSPBadParameterError;
  if (held) std::memcpy(data, e->bytes->data(), held);
  *size = held;
  return kAINoError;
}

AIErr toUnicodeString(AIEntryRef entry, AIUnicodeStringRef text) {
  AIErr error = kAINoError;
  const Entry* e = ofKind(entry, Entry::Kind::UnicodeString, error);
  if (!e) return error;
  if (!text) return kSPBadParameterError;
  // The text is copied into the string object the caller supplies.
  text->text = e->text;
  return kAINoError;
}

AIErr releaseEntry(AIEntryRef entry) {
  return takeBack(&LiveReferences::entries, entry) ? kAINoError : kSPBadParameterError;
}

const AIEntrySuite entrySuite = {fromBoolean,       fromCString,     fromBinary,
                                 fromUnicodeString, toBoolean,       toCString,
                                 toBinary,          toUnicodeString, releaseEntry};

}  // namespace

LiveReferences& liveReferences() {
  // Made on first use and kept for the whole process, so every suite shares one set of counts.
  static LiveReferences references;
  return references;
}

void registerDictionarySuites(SuiteRegistry& registry) {
  // The suite tables are namespace-level constants, so the registry keeps pointers to objects that
  // last the whole process.
  registry.add(kAIDocumentSuite, kAIDocumentSuiteVersion, &documentSuite);
  registry.add(kAIDictionarySuite, kAIDictionarySuiteVersion, &dictionarySuite);
  registry.add(kAIArraySuite, kAIArraySuiteVersion, &arraySuite);
  registry.add(kAIEntrySuite, kAIEntrySuiteVersion, &entrySuite);
}

}  // namespace host
