// What a person would see, one line each, on standard output (and kept for in-process tests).
#pragma once

#include <string>
#include <vector>

namespace host {

class Transcript {
 public:
  // Prints "KIND: TEXT" with line breaks inside the text shown as \n.
  void line(const std::string& kind, const std::string& text);
  // Prints a line as it stands (the body of `show`).
  void raw(const std::string& text);

  static std::string escape(const std::string& text);

  const std::vector<std::string>& lines() const { return lines_; }
  void setEcho(bool echo) { echo_ = echo; }

 private:
  std::vector<std::string> lines_;
  bool echo_ = true;
};

}  // namespace host
