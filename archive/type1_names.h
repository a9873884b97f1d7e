// Type 1 font files told by their names: a font's outline and metrics share a whole stem, and
// their extensions say which is which.
#pragma once

#include <string>

namespace tcask {

// Whole stems, the extension aside: "EuroBold.pfm" is no file of "Euro.pfb".
bool sameStem(const std::string& a, const std::string& b);

// Of folded names (see names_ignoring_case.h), so the extensions compare as lowercase.
bool isType1Metrics(const std::string& folded);  // .pfm .afm .inf
bool isType1Outline(const std::string& folded);  // .pfb .pfa
bool isType1File(const std::string& folded);     // either

}  // namespace tcask
