#include "archive/numbered_name.h"

#include <glib.h>

namespace tcask {
namespace {

// The longest start of `text` of at most `most` bytes that ends between characters, and not
// before a combining mark, which belongs with the character before it.
std::string cutAtCharacter(const std::string& text, size_t most) {
  if (text.size() <= most) return text;
  if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return text.substr(0, most);
  const char* start = text.c_str();
  const char* end = start + most;
  while (end > start && (static_cast<unsigned char>(*end) & 0xC0) == 0x80) --end;
  while (end > start && g_unichar_ismark(g_utf8_get_char(end)))
    end = g_utf8_find_prev_char(start, end);
  return std::string(start, end);
}

}  // namespace

std::string numberedName(const std::string& name, int number) {
  const size_t dot = name.rfind('.');
  const std::string count = " " + std::to_string(number);
  // An extension that leaves no room for a stem is cut as the rest of the name is.
  const bool extension =
      dot != std::string::npos && dot > 0 && count.size() + name.size() - dot < kLongestFileName;
  const std::string stem = extension ? name.substr(0, dot) : name;
  const std::string tail = count + (extension ? name.substr(dot) : std::string());
  return cutAtCharacter(stem, kLongestFileName - tail.size()) + tail;
}

}  // namespace tcask
