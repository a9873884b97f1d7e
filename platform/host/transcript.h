// What a person would see, one line each, on standard output (and kept for in-process tests).
#pragma once

#include <string>
#include <vector>

namespace host {

class Transcript {
 public:
  // Prints "KIND: TEXT" with line breaks inside the text shown as \n.
  void line(const std::string& kind, const std::string& text);
  // Prints a line as it stands (the body of `show`), but for what `escape` changes.
  void raw(const std::string& text);

  // Line breaks and tabs as \n, \r and \t; every other control character (C0, DEL, C1) and
  // every byte that is not part of UTF-8 as \xHH, so no text can drive a terminal.
  static std::string escape(const std::string& text);

  const std::vector<std::string>& lines() const { return lines_; }
  void setEcho(bool echo) { echo_ = echo; }

 private:
  std::vector<std::string> lines_;
  bool echo_ = true;
};

}  // namespace host
