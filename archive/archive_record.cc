/*
 * Wraps the host's dictionary, array and entry suites to read and rewrite the archive record in
 * the current document. RecordAccess obtains the dictionary, and the array when one is present, at
 * construction and releases both at destruction. EntryReference and NewArray release single host
 * references in the same way. Reads fetch an entry by index and convert it to the wanted type. A
 * rewrite empties or creates the array, then copies in the entries of a fresh one.
 */
#include "archive/archive_record.h"

#include <new>

#include "sdk/ai_array_suite.h"
#include "sdk/ai_dictionary_suite.h"
#include "sdk/ai_document_suite.h"
#include "sdk/ai_entry_suite.h"
#include "sdk/ai_unicode_string.h"

namespace tcask {

EntryReference::~EntryReference() {
  // The suite is checked as well, so a reference is released only while the host's entry suite is
  // present.
  if (entry_ && sAIEntry) sAIEntry->release(entry_);
}

bool recordSuitesPresent() {
  return sAIDocument && sAIDictionary && sAIArray && sAIEntry;
}

RecordAccess::RecordAccess() {
  // Without the suites, or without a dictionary, the object stays empty: count() is 0 and
  // replaceEntries() returns false.
  if (!recordSuitesPresent()) return;
  sAIDocument->getDictionary(&dictionary_);
  if (!dictionary_) return;
  key_ = sAIDictionary->key(kArchiveKey);
  keyKnown_ = sAIDictionary->isKnown(dictionary_, key_) != 0;
  if (keyKnown_) sAIDictionary->getArrayEntry(dictionary_, key_, &array_);
}

RecordAccess::~RecordAccess() {
  if (array_) sAIArray->release(array_);
  if (dictionary_) sAIDictionary->release(dictionary_);
}

int32_t RecordAccess::count() const {
  return array_ ? sAIArray->count(array_) : 0;
}

bool RecordAccess::replaceEntries(AIArrayRef fresh) {
  if (!dictionary_) return false;
  if (array_) {
    deleteAllEntries();
  } else {
    // No record yet, or a value of another kind under the key: a new array takes its place.
    if (sAIArray->create(&array_) != kAINoError || !array_) return false;
    sAIDictionary->setArrayEntry(dictionary_, key_, array_);
    keyKnown_ = true;
  }
  const int32_t entries = sAIArray->count(fresh);
  for (int32_t index = 0; index < entries; ++index) {
    // Each fetched entry is released at the end of its pass. An error leaves the record holding
    // only the entries appended so far.
    EntryReference entry;
    if (sAIArray->getEntry(fresh, index, entry.receive()) != kAINoError ||
        sAIArray->appendEntry(array_, entry.get()) != kAINoError)
      return false;
  }
  return true;
}

void RecordAccess::deleteAllEntries() {
  // Deleting from the end keeps the indices still to visit valid: with five entries it deletes 4,
  // 3, 2, 1, then 0.
  for (int32_t index = count() - 1; index >= 0; --index) sAIArray->deleteEntry(array_, index);
}

bool RecordAccess::requiresPassword() const {
  bool required = false;
  // The count check comes first, so a record of one entry is not treated as password protected
  // even when that entry is a true flag.
  return count() >= 2 && readBoolean(archivePasswordFlag, required) && required;
}

bool RecordAccess::readBoolean(int32_t index, bool& value) const {
  EntryReference entry;
  AIBoolean flag = 0;
  if (!array_ || sAIArray->getEntry(array_, index, entry.receive()) != kAINoError ||
      sAIEntry->toBoolean(entry.get(), &flag) != kAINoError)
    return false;
  value = flag != 0;
  return true;
}

bool RecordAccess::readCString(int32_t index, std::string& value) const {
  EntryReference entry;
  const char* text = nullptr;
  if (!array_ || sAIArray->getEntry(array_, index, entry.receive()) != kAINoError ||
      sAIEntry->toCString(entry.get(), &text) != kAINoError || !text)
    return false;
  value = text;
  return true;
}

bool RecordAccess::readUnicodeString(int32_t index, std::string& utf8) const {
  EntryReference entry;
  if (!sAIUnicodeString || !array_ ||
      sAIArray->getEntry(array_, index, entry.receive()) != kAINoError)
    return false;
  ai::UnicodeString text;
  if (sAIEntry->toUnicodeString(entry.get(), text.ref()) != kAINoError) return false;
  utf8 = text.asUTF8();
  return true;
}

NewArray::NewArray() {
  if (sAIArray && sAIArray->create(&array_) != kAINoError) array_ = nullptr;
}

NewArray::~NewArray() {
  if (array_) sAIArray->release(array_);
}

AIErr appendEntry(AIArrayRef record, AIEntryRef entry) {
  // Wrapping the new entry releases it when this returns, whether or not the array took it.
  EntryReference made(entry);
  return sAIArray->appendEntry(record, made.get());
}

bool readBinaryEntry(AIArrayRef array, int32_t index, std::unique_ptr<char[]>& bytes,
                     size_t& size) {
  EntryReference entry;
  if (sAIArray->getEntry(array, index, entry.receive()) != kAINoError) return false;
  size = 0;
  if (sAIEntry->toBinary(entry.get(), nullptr, &size) != kAINoError) return false;
  // At least one byte is allocated, so an empty entry still gets a buffer; nothrow turns an
  // allocation failure into a false result.
  bytes.reset(new (std::nothrow) char[size ? size : 1]);
  if (!bytes) return false;
  size_t read = size;
  // The second call must report the same size as the first, or the bytes are not taken as whole.
  return sAIEntry->toBinary(entry.get(), bytes.get(), &read) == kAINoError && read == size;
}

bool hasArchive() {
  const RecordAccess record;
  // More than two entries means the record holds the ZIP at archiveZip as well as the two password
  // entries.
  return record.count() > 2;
}

}  // namespace tcask
