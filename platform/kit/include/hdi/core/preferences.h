// The preference store: one tree of JSON values loaded from a file and saved back to it whole.
// The values live in the member "Prefs" of the top object, beside "SaveCount" (raised by every
// save), "__vn" and "__vs". Members the program does not know stay and are written back.
// Handles are held by value; copies refer to the same value. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace hdi::core {

namespace internal {
struct PrefNode;
}

class BoolPref {
 public:
  BoolPref() = default;
  bool isEmpty() const { return !node_; }
  // False for an empty handle.
  bool boolValue() const;
  void setBoolValue(bool value);

 private:
  friend class Preferences;
  std::shared_ptr<internal::PrefNode> node_;
};

class NumberPref {
 public:
  NumberPref() = default;
  bool isEmpty() const { return !node_; }
  // A stored real number is rounded to the nearest integer, halves away from zero.
  int64_t intValue() const;
  void setIntValue(int64_t value);

 private:
  friend class Preferences;
  std::shared_ptr<internal::PrefNode> node_;
};

class StringPref {
 public:
  StringPref() = default;
  bool isEmpty() const { return !node_; }
  std::string stringValue() const;
  void setStringValue(const std::string& value);

 private:
  friend class Preferences;
  std::shared_ptr<internal::PrefNode> node_;
};

class Preferences {
 public:
  // An empty store: "Prefs" holding only "SaveCount" 0, "__vn" 0 and "__vs" "".
  Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Replaces the content with the file's. A missing, unreadable, empty or malformed file
  // (or one whose top value is no object holding a "Prefs" object) gives an empty store; so
  // does anything that is not a regular file, such as a pipe, which is never waited on, and a
  // file in the user's data folder that is not on the user's own path (isUsersOwnPath).
  // Handles taken before keep their values but no longer reach the store.
  // True: the store is set up in every one of these cases.
  bool load(const std::string& path);
  // Raises "SaveCount" by 1 (up to the largest integer), then writes the whole file anew as
  // writeFile does (file_ops.h), but a new file is the owner's alone, 0600 whatever the umask. A
  // file this process may not write is left as it is, and so is one in the user's data folder
  // that is not on the user's own path (isUsersOwnPath).
  // False when it could not be written: the store keeps its values.
  bool save(const std::string& path);

  // Points `pref` at the key's value in "Prefs", adding the key with the default when it is
  // absent. A key holding another kind of value is left as it stands: `pref` then holds the
  // default for this run, apart from the store, and the answer is false.
  bool getOrCreateBoolPref(const std::string& key, bool defaultValue, BoolPref& pref);
  bool getOrCreateNumberPref(const std::string& key, int64_t defaultValue, NumberPref& pref);
  bool getOrCreateStringPref(const std::string& key, const std::string& defaultValue,
                             StringPref& pref);

 private:
  std::shared_ptr<internal::PrefNode> root_;
};

}  // namespace hdi::core
