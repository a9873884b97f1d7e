/*
 * Builds the key that names are compared by: valid UTF-8 is case-folded and then composed with
 * GLib, so case and Unicode form no longer matter, and other bytes fall back to ASCII lowering.
 */
#include "archive/names_ignoring_case.h"

#include <glib.h>

#include <memory>

namespace tcask {
namespace {

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

}  // namespace

std::string foldedName(const std::string& name) {
  // A name that fails UTF-8 validation or holds a NUL byte has only A to Z lowered; every other
  // byte stays as it is.
  if (!g_utf8_validate(name.data(), gssize(name.size()), nullptr) ||
      name.find('\0') != std::string::npos) {
    std::string folded = name;
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return folded;
  }
  // Folding may leave characters that normalization then composes or orders differently.
  const GText casefolded(g_utf8_casefold(name.data(), gssize(name.size())));
  const GText normalized(g_utf8_normalize(casefolded.get(), -1, G_NORMALIZE_DEFAULT_COMPOSE));
  // Where normalization returns null, the case-folded text is the key.
  return normalized ? std::string(normalized.get()) : std::string(casefolded.get());
}

}  // namespace tcask
