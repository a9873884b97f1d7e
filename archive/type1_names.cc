/*
 * Sorts folded names into Type 1 metrics or outlines by their extension and compares their stems.
 * Both rest on stemLength, which puts the extension at the last dot.
 */
#include "archive/type1_names.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace tcask {
namespace {

// Where the extension starts; a name that starts with its only dot has none.
size_t stemLength(const std::string& name) {
  const size_t dot = name.rfind('.');
  // ".afm" alone starts with its only dot, so its whole name is its stem and it matches no Type 1
  // extension.
  return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

bool hasExtension(const std::string& folded, std::initializer_list<std::string_view> extensions) {
  const std::string_view extension = std::string_view(folded).substr(stemLength(folded));
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

}  // namespace

bool sameStem(const std::string& a, const std::string& b) {
  // Each side is cut at its own stem length, so "euro" against "eurobold" differs in length and
  // fails.
  return a.compare(0, stemLength(a), b, 0, stemLength(b)) == 0;
}

bool isType1Metrics(const std::string& folded) {
  return hasExtension(folded, {".pfm", ".afm", ".inf"});
}

bool isType1Outline(const std::string& folded) {
  return hasExtension(folded, {".pfb", ".pfa"});
}

bool isType1File(const std::string& folded) {
  return isType1Metrics(folded) || isType1Outline(folded);
}

}  // namespace tcask
