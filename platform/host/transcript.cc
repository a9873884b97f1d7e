#include "transcript.h"

#include <cstdio>

namespace host {
namespace {

// The length of the UTF-8 sequence at `i`, or 0 when the bytes there are not one.
size_t sequenceLength(const std::string& text, size_t i) {
  const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  const unsigned char second = byte(i + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

void appendHex(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

}  // namespace

std::string Transcript::escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t length = sequenceLength(text, i);
    // C1 controls (U+0080 to U+009F) drive a terminal as the C0 ones do.
    const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (length == 0)
      appendHex(out, c);
    else if (c < 0x20 || c == 0x7F || c1)
      for (size_t k = 0; k < length; ++k) appendHex(out, static_cast<unsigned char>(text[i + k]));
    else
      out.append(text, i, length);
    i += length ? length : 1;
  }
  return out;
}

void Transcript::line(const std::string& kind, const std::string& text) {
  raw(kind + ": " + text);
}

void Transcript::raw(const std::string& text) {
  // Whatever a line is built from, nothing in it reaches the terminal as a control.
  const std::string shown = escape(text);
  lines_.push_back(shown);
  if (echo_) {
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

}  // namespace host
