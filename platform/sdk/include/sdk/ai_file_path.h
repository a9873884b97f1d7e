// ai::FilePath: a host file path object owned by value. Every failure of the host's file path
// suite raises ai::Error. Uses the plug-in's pointer `sAIFilePath`.
#pragma once

#include <utility>

#include "sdk/ai_error.h"
#include "sdk/ai_file_path_suite.h"
#include "sdk/ai_unicode_string.h"

// Defined and filled by the plug-in when it acquires its suites.
extern const AIFilePathSuite* sAIFilePath;

namespace ai {

class FilePath {
 public:
  FilePath() { check(suite().create(&ref_)); }
  explicit FilePath(const UnicodeString& text) : FilePath() {
    check(suite().setFromText(ref_, text.ref()));
  }
  FilePath(const FilePath& other) : FilePath() { check(suite().assign(ref_, other.ref_)); }
  FilePath(FilePath&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}
  FilePath& operator=(const FilePath& other) {
    if (this == &other) return *this;
    // A moved-from object takes a value again.
    if (!ref_) check(suite().create(&ref_));
    check(suite().assign(ref_, other.ref_));
    return *this;
  }
  FilePath& operator=(FilePath&& other) noexcept {
    std::swap(ref_, other.ref_);
    return *this;
  }
  ~FilePath() {
    if (ref_ && sAIFilePath) sAIFilePath->destroy(ref_);
  }

  bool empty() const { return suite().isEmpty(ref_) != 0; }
  UnicodeString fullPath(bool displayForm = false) const {
    UnicodeString text;
    check(suite().getFullPath(ref_, displayForm, text.ref()));
    return text;
  }
  UnicodeString fileName(bool displayForm = false) const {
    UnicodeString text;
    check(suite().getFileName(ref_, displayForm, text.ref()));
    return text;
  }
  UnicodeString fileNameWithoutExtension() const {
    UnicodeString text;
    check(suite().getFileNameNoExtension(ref_, text.ref()));
    return text;
  }
  FilePath parent() const {
    FilePath folder;
    check(suite().getParent(ref_, folder.ref_));
    return folder;
  }
  FilePath& addComponent(const UnicodeString& component) {
    check(suite().addComponent(ref_, component.ref()));
    return *this;
  }

  // The host object, for suite calls that read or fill a path.
  AIFilePathRef ref() const { return ref_; }

 private:
  static const AIFilePathSuite& suite() { return suiteOrThrow(sAIFilePath); }

  AIFilePathRef ref_ = nullptr;
};

}  // namespace ai
