// The preference store's tree of JSON values, and its text form on disk: members in byte order
// of their keys, CR LF line breaks, TAB indentation, numbers printed "%.15lf" with trailing
// zeros trimmed, texts with only the double quote escaped, no final line break.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hdi::core::internal {

struct PrefNode {
  enum class Kind { Null, Bool, Integer, Real, Text, Array, Object };

  static std::shared_ptr<PrefNode> make(Kind kind);
  static std::shared_ptr<PrefNode> makeBool(bool value);
  static std::shared_ptr<PrefNode> makeInteger(int64_t value);
  static std::shared_ptr<PrefNode> makeText(const std::string& value);

  bool isNumber() const { return kind == Kind::Integer || kind == Kind::Real; }

  Kind kind = Kind::Null;
  bool boolean = false;
  int64_t integer = 0;
  double real = 0.0;
  std::string text;
  std::vector<std::shared_ptr<PrefNode>> elements;
  // std::string orders its keys byte by byte, as the file lists them.
  std::map<std::string, std::shared_ptr<PrefNode>> members;
};

// The tree of a file's text, or null when the text is empty or does not parse as a whole.
// Line breaks are normalised to CR LF first; texts end at the first double quote not preceded
// by a backslash, and a key that occurs twice keeps its first value. A number beyond a
// double's range reads as the nearest double: the largest one, or 0, with its sign.
std::shared_ptr<PrefNode> parsePrefText(const std::string& fileText);

// The file's text of a tree.
std::string formatPrefText(const PrefNode& root);

// A real number as the file writes it: "%.15lf", then trailing "0"s and a trailing "." cut.
std::string formatPrefReal(double value);

}  // namespace hdi::core::internal
