#include "transcript.h"

#include <cstdio>

namespace host {

std::string Transcript::escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

void Transcript::line(const std::string& kind, const std::string& text) {
  raw(kind + ": " + escape(text));
}

void Transcript::raw(const std::string& text) {
  lines_.push_back(text);
  if (echo_) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}

}  // namespace host
