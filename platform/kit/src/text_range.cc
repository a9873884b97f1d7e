/*
 * Wraps a text-engine range for the kit. It lists the range's runs and, through a char inspector,
 * the fonts its characters use, both read from the host's document suite. It also hands the raw
 * range to the ATE classes.
 */
#include "hdi/core/text_range.h"

#include "host_proxy.h"

namespace hdi::core {
namespace {

const PlatformDocumentSuite* documents() {
  return internal::host().document;
}

}  // namespace

std::vector<TextRange> TextRange::runs() const {
  std::vector<TextRange> runs;
  // An empty range, or a host without the document suite, gives an empty list rather than an
  // error.
  if (isEmpty() || !documents()) return runs;
  const int32_t count = documents()->runCount(range_);
  // A run handle of 0 is skipped, so the result may hold fewer entries than count.
  for (int32_t i = 0; i < count; ++i)
    if (const ATETextRangeRef run = documents()->runAt(range_, i)) runs.emplace_back(run);
  return runs;
}

TextCharInspector TextRange::charInspector() const {
  return TextCharInspector(range_);
}

ATE::ITextRange TextRange::ateTextRange() const {
  return ATE::ITextRange(internal::host().text, range_);
}

std::vector<Font> TextCharInspector::fonts() const {
  std::vector<Font> fonts;
  if (!range_ || !documents()) return fonts;
  const int32_t count = documents()->fontCount(range_);
  for (int32_t i = 0; i < count; ++i)
    if (AIFontKey key = documents()->fontAt(range_, i)) fonts.emplace_back(key);
  return fonts;
}

}  // namespace hdi::core
