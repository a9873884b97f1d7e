// ai::UnicodeString: a host text object owned by value. Every failure of the host's string
// suite raises ai::Error. Uses the plug-in's pointer `sAIUnicodeString`.
#pragma once

#include <string>
#include <utility>

#include "sdk/ai_error.h"
#include "sdk/ai_unicode_string_suite.h"

// Defined and filled by the plug-in when it acquires its suites.
extern const AIUnicodeStringSuite* sAIUnicodeString;

namespace ai {

class UnicodeString {
 public:
  static constexpr size_t npos = kAIUnicodeStringNotFound;

  UnicodeString() : UnicodeString(std::string()) {}
  explicit UnicodeString(const std::string& utf8) {
    check(suite().create(utf8.data(), utf8.size(), &ref_));
  }
  UnicodeString(const UnicodeString& other) : UnicodeString() {
    check(suite().assign(ref_, other.ref_));
  }
  UnicodeString(UnicodeString&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}
  UnicodeString& operator=(const UnicodeString& other) {
    if (this == &other) return *this;
    // A moved-from object takes a value again.
    if (!ref_) check(suite().create("", 0, &ref_));
    check(suite().assign(ref_, other.ref_));
    return *this;
  }
  UnicodeString& operator=(UnicodeString&& other) noexcept {
    std::swap(ref_, other.ref_);
    return *this;
  }
  ~UnicodeString() {
    if (ref_ && sAIUnicodeString) sAIUnicodeString->destroy(ref_);
  }

  std::string asUTF8() const {
    const char* text = nullptr;
    size_t size = 0;
    check(suite().getUTF8(ref_, &text, &size));
    return std::string(text, size);
  }
  UnicodeString& append(const UnicodeString& tail) {
    check(suite().append(ref_, tail.ref_));
    return *this;
  }
  int compare(const UnicodeString& other) const { return suite().compare(ref_, other.ref_); }
  size_t find(const UnicodeString& piece, size_t start = 0) const {
    return suite().find(ref_, piece.ref_, start);
  }
  size_t length() const { return suite().length(ref_); }
  bool empty() const { return length() == 0; }

  // The host object, for suite calls that read or fill a string.
  AIUnicodeStringRef ref() const { return ref_; }

 private:
  static const AIUnicodeStringSuite& suite() { return suiteOrThrow(sAIUnicodeString); }

  AIUnicodeStringRef ref_ = nullptr;
};

}  // namespace ai
