// The host objects behind the opaque references of the AI suites, and a count of those that
// plug-ins hold, so a test can tell whether every reference was given back.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "dictionary.h"

struct AIDictionaryOpaque {
  std::shared_ptr<host::Dictionary> dictionary;
};
struct AIArrayOpaque {
  std::shared_ptr<host::Array> array;
};
struct AIEntryOpaque {
  host::EntryPtr entry;
};
struct AIUnicodeStringOpaque {
  std::string text;  // UTF-8
};
struct AIFilePathOpaque {
  std::string path;
};

namespace host {

// References handed out and not yet released or destroyed, in this process.
struct LiveReferences {
  int dictionaries = 0;
  int arrays = 0;
  int entries = 0;
  int strings = 0;
  int paths = 0;

  int total() const { return dictionaries + arrays + entries + strings + paths; }
};
LiveReferences& liveReferences();

// Makes a host object for a plug-in and counts it in `counter`.
template <typename Object, typename... Values>
Object* handOut(int LiveReferences::*counter, Values&&... values) {
  ++(liveReferences().*counter);
  return new Object{std::forward<Values>(values)...};
}

// Takes one back; false for null.
template <typename Object>
bool takeBack(int LiveReferences::*counter, Object* object) {
  if (!object) return false;
  --(liveReferences().*counter);
  delete object;
  return true;
}

}  // namespace host
