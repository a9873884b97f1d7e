// File names compared as a case-insensitive disk compares them: where the archive's ZIPs are
// most often opened, "Font.ttf" and "font.ttf" name one file, and so do "Ärger.ttf" and
// "ärger.ttf", or "Café.ttf" with its "é" composed and decomposed.
#pragma once

#include <string>

namespace tcask {

// The name case-folded and normalized, a key for such comparisons. A name that is not UTF-8
// has its ASCII letters folded alone.
std::string foldedName(const std::string& name);

}  // namespace tcask
