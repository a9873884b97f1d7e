// The archive record: the array of up to five entries under "b41x_Typecask" in the current
// document's dictionary (flag, password, ZIP, font list, machine identifier; the count alone
// tells which are present). Everything that touches the record obtains the dictionary and the
// array through `RecordAccess` and gives both back before it returns. Main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "plugin/host_suites.h"
#include "sdk/ai_types.h"

namespace tcask {

inline constexpr char kArchiveKey[] = "b41x_Typecask";

enum ArchiveEntryIndex : int32_t {
  archivePasswordFlag = 0,
  archivePassword = 1,
  archiveZip = 2,
  archiveFontList = 3,
  archiveMachineId = 4,
};

// An entry reference of the host, given back when the holder goes.
class EntryReference {
 public:
  explicit EntryReference(AIEntryRef entry = nullptr) : entry_(entry) {}
  EntryReference(const EntryReference&) = delete;
  EntryReference& operator=(const EntryReference&) = delete;
  ~EntryReference();

  AIEntryRef get() const { return entry_; }
  AIEntryRef* receive() { return &entry_; }

 private:
  AIEntryRef entry_;
};

// The dictionary of the current document and, when it holds one, the record under the key.
// The array is given back before the dictionary.
class RecordAccess {
 public:
  // Obtains the dictionary and makes the key; obtains the array when the key is known.
  RecordAccess();
  RecordAccess(const RecordAccess&) = delete;
  RecordAccess& operator=(const RecordAccess&) = delete;
  ~RecordAccess();

  bool hasDictionary() const { return dictionary_ != nullptr; }
  bool keyKnown() const { return keyKnown_; }
  // Null when the key is absent or holds something other than an array.
  AIArrayRef array() const { return array_; }
  int32_t count() const;

  // Makes the record hold the entries of `fresh`, in order: empties the record (or stores a new
  // one under the key, in place of any other kind of value) and appends them. Stops at the
  // first entry the host refuses; false then, or when there is no dictionary.
  bool replaceEntries(AIArrayRef fresh);
  // Deletes the entries from the last index down to index 0; the key keeps the empty array.
  void deleteAllEntries();

  // Whether the record requires a password: its flag says so. Also a record of the password
  // entries alone, which a document without text leaves and which keeps the password for the
  // next archive.
  bool requiresPassword() const;

  bool readBoolean(int32_t index, bool& value) const;
  bool readCString(int32_t index, std::string& value) const;
  bool readUnicodeString(int32_t index, std::string& utf8) const;

 private:
  AIDictionaryRef dictionary_ = nullptr;
  AIDictKey key_ = nullptr;
  bool keyKnown_ = false;
  AIArrayRef array_ = nullptr;
};

// A new, empty array of the host, given back when the holder goes: a record is built in one
// before it replaces the document's.
class NewArray {
 public:
  NewArray();
  NewArray(const NewArray&) = delete;
  NewArray& operator=(const NewArray&) = delete;
  ~NewArray();

  // Null when the host could not make one.
  AIArrayRef get() const { return array_; }

 private:
  AIArrayRef array_ = nullptr;
};

// Whether the host supplied the suites through which the record is reached.
bool recordSuitesPresent();

// Adds a new entry at the end of the record; the host's code (kAINoError when added). A null
// entry (one the host could not make) is refused.
AIErr appendEntry(AIArrayRef record, AIEntryRef entry);

// The bytes of a binary entry of `array`; false when the host does not hand them over whole.
bool readBinaryEntry(AIArrayRef array, int32_t index, std::unique_ptr<char[]>& bytes, size_t& size);

// True when the current document's record holds more than two entries.
bool hasArchive();

}  // namespace tcask
