#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>

#include "pref_tree.h"

namespace hdi::core::internal {
namespace {

// Deeper nesting than any preferences file needs reads as malformed instead of exhausting
// the stack.
constexpr int kMaxDepth = 200;

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNumberChar(char c) {
  return c == '-' || c == '.' || (c >= '0' && c <= '9');
}

// Every CR dropped, every LF made CR LF: files with any mix of line breaks read alike.
std::string normalisedLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class Reader {
 public:
  // With `rescue`, a text whose plain reading runs on into the next member instead ends at
  // the last backslash-quote before that which the structure can follow: the only way a
  // text that ends in a backslash comes back. Used only when the plain reading fails, so
  // every file that reads plainly reads the same.
  Reader(const std::string& text, bool rescue) : s_(text), rescue_(rescue) {
    if (rescue_) findRescuePoints();
  }

  std::shared_ptr<PrefNode> document() {
    std::shared_ptr<PrefNode> root;
    skipBlanks();
    if (!value(0, root)) return nullptr;
    skipBlanks();
    return p_ == s_.size() ? root : nullptr;
  }

 private:
  void skipBlanks() {
    while (p_ < s_.size() && isBlank(s_[p_])) ++p_;
  }

  bool value(int depth, std::shared_ptr<PrefNode>& out) {
    if (p_ >= s_.size() || depth > kMaxDepth) return false;
    const char c = s_[p_];
    if (c == '{') return object(depth, out);
    if (c == '[') return array(depth, out);
    if (c == '"') {
      out = PrefNode::make(PrefNode::Kind::Text);
      return text(out->text);
    }
    if (isNumberChar(c)) return number(out);
    return word(out);
  }

  bool object(int depth, std::shared_ptr<PrefNode>& out) {
    out = PrefNode::make(PrefNode::Kind::Object);
    ++p_;
    skipBlanks();
    if (p_ < s_.size() && s_[p_] == '}') {
      ++p_;
      return true;
    }
    while (true) {
      std::string key;
      std::shared_ptr<PrefNode> member;
      if (p_ >= s_.size() || s_[p_] != '"' || !text(key)) return false;
      skipBlanks();
      if (p_ >= s_.size() || s_[p_] != ':') return false;
      ++p_;
      skipBlanks();
      if (!value(depth + 1, member)) return false;
      out->members.emplace(key, member);  // the first occurrence of a key counts
      skipBlanks();
      if (p_ < s_.size() && s_[p_] == ',') {
        ++p_;
        skipBlanks();
        continue;
      }
      if (p_ < s_.size() && s_[p_] == '}') {
        ++p_;
        return true;
      }
      return false;
    }
  }

  bool array(int depth, std::shared_ptr<PrefNode>& out) {
    out = PrefNode::make(PrefNode::Kind::Array);
    ++p_;
    skipBlanks();
    if (p_ < s_.size() && s_[p_] == ']') {
      ++p_;
      return true;
    }
    while (true) {
      std::shared_ptr<PrefNode> element;
      if (!value(depth + 1, element)) return false;
      out->elements.push_back(element);
      skipBlanks();
      if (p_ < s_.size() && s_[p_] == ',') {
        ++p_;
        skipBlanks();
        continue;
      }
      if (p_ < s_.size() && s_[p_] == ']') {
        ++p_;
        return true;
      }
      return false;
    }
  }

  // At the opening quote.
  bool text(std::string& out) {
    const size_t start = ++p_;
    size_t end = start;
    while (end < s_.size() && !(s_[end] == '"' && s_[end - 1] != '\\')) ++end;
    if (rescue_) {
      // The last rescue point before `end` that lies inside this text. What follows the plain
      // end is no guide: a key such as "]" after it looks like structure too.
      auto it = std::lower_bound(rescuePoints_.begin(), rescuePoints_.end(), end);
      if (it != rescuePoints_.begin() && *std::prev(it) >= start) end = *std::prev(it);
    }
    if (end >= s_.size()) return false;
    out.clear();
    for (size_t i = start; i < end; ++i) {
      if (s_[i] == '\\' && i + 1 < end && s_[i + 1] == '"') continue;
      out += s_[i];
    }
    p_ = end + 1;
    return true;
  }

  // A run of "-", "." and digits: real with a ".", integer without.
  bool number(std::shared_ptr<PrefNode>& out) {
    const size_t start = p_;
    while (p_ < s_.size() && isNumberChar(s_[p_])) ++p_;
    const char* first = s_.data() + start;
    const char* last = s_.data() + p_;
    if (std::find(first, last, '.') == last) {
      int64_t integer = 0;
      const auto result = std::from_chars(first, last, integer);
      if (result.ec == std::errc() && result.ptr == last) {
        out = PrefNode::makeInteger(integer);
        return true;
      }
      if (result.ec != std::errc::result_out_of_range) return false;
    }
    double real = 0.0;
    const auto result = std::from_chars(first, last, real, std::chars_format::fixed);
    if (result.ptr != last) return false;
    if (result.ec == std::errc::result_out_of_range) {
      real = nearestReal(first, last);
    } else if (result.ec != std::errc()) {
      return false;
    }
    out = PrefNode::make(PrefNode::Kind::Real);
    out->real = real;
    return true;
  }

  // The double nearest to a number in fixed notation beyond a double's range: the largest one
  // when the number is at least 1, else 0; with the number's sign.
  static double nearestReal(const char* first, const char* last) {
    const bool negative = *first == '-';
    if (negative) ++first;
    while (first != last && *first == '0') ++first;
    const bool huge = first != last && *first != '.';
    const double magnitude = huge ? std::numeric_limits<double>::max() : 0.0;
    return negative ? -magnitude : magnitude;
  }

  // true, false and null in any mix of capital and small letters.
  bool word(std::shared_ptr<PrefNode>& out) {
    const auto matches = [&](const char* word) {
      const size_t length = std::strlen(word);
      if (s_.size() - p_ < length) return false;
      for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(s_[p_ + i])) != word[i]) return false;
      p_ += length;
      return true;
    };
    if (matches("true")) {
      out = PrefNode::makeBool(true);
    } else if (matches("false")) {
      out = PrefNode::makeBool(false);
    } else if (matches("null")) {
      out = PrefNode::make(PrefNode::Kind::Null);
    } else {
      return false;
    }
    return true;
  }

  // Whether what stands at `position` can follow a closed text: ":" "}" "]" or the end, or a
  // "," before the start of another value.
  bool structureFollows(size_t position) const {
    while (position < s_.size() && isBlank(s_[position])) ++position;
    if (position == s_.size()) return true;
    const char c = s_[position];
    if (c == ':' || c == '}' || c == ']') return true;
    if (c != ',') return false;
    ++position;
    while (position < s_.size() && isBlank(s_[position])) ++position;
    if (position == s_.size()) return false;
    const char next = s_[position];
    return next == '"' || next == '{' || next == '[' || isNumberChar(next) ||
           std::isalpha(static_cast<unsigned char>(next));
  }

  // The quotes preceded by a backslash that the structure can follow, in file order.
  void findRescuePoints() {
    for (size_t i = 1; i < s_.size(); ++i)
      if (s_[i] == '"' && s_[i - 1] == '\\' && structureFollows(i + 1)) rescuePoints_.push_back(i);
  }

  const std::string& s_;
  size_t p_ = 0;
  bool rescue_;
  std::vector<size_t> rescuePoints_;
};

}  // namespace

std::shared_ptr<PrefNode> parsePrefText(const std::string& fileText) {
  const std::string text = normalisedLineBreaks(fileText);
  if (auto root = Reader(text, false).document()) return root;
  return Reader(text, true).document();
}

}  // namespace hdi::core::internal
