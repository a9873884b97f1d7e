// "AI Font Suite" 6, the text engine's "ATE Text Suite" 1, and the framework's "Platform
// Document Suite" 1 (documents, their art and the runs of their text) over the current Host.
//
// Handles are values: an art is (document, frame); a text range is (document, frame, run),
// run 0 standing for the frame's whole text; character features are the range they belong to;
// a font is its place in the host's font table.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ai_objects.h"
#include "document_suites.h"
#include "host.h"
#include "sdk/ai_font_suite.h"
#include "sdk/ate_text_suite.h"
#include "sdk/platform_document_suite.h"

namespace host {
namespace {

// A range handle packs the document id into bits 48 to 63, the frame index plus one into bits 24
// to 47 and the run into bits 0 to 23. These limits keep each part inside its own field.
constexpr uint64_t kDocumentLimit = 1ull << 16;
constexpr uint64_t kFrameLimit = 1ull << 24;
constexpr uint64_t kRunLimit = 1ull << 24;

// The decoded form of a range handle, filled in by placeOf. frame is the address of
// document->frames[frameIndex].
struct TextPlace {
  Document* document = nullptr;
  const TextFrame* frame = nullptr;
  uint64_t frameIndex = 0;
  uint64_t run = 0;  // 0: the whole frame, else the run's index + 1
};

// Returns 0 when any part is out of range. No valid handle is 0, because its frame field is at
// least 1. Example: document 2, frame 0, run 3 gives (2 << 48) | (1 << 24) | 3.
ATETextRangeRef rangeHandle(uint64_t document, uint64_t frame, uint64_t run) {
  if (document >= kDocumentLimit || frame + 1 >= kFrameLimit || run >= kRunLimit) return 0;
  return (document << 48) | ((frame + 1) << 24) | run;
}

// The document must exist in the current host, the frame field must be 1 to frames.size(), and the
// run must be 0 to runs.size(). On false, place may be partly written.
bool placeOf(ATETextRangeRef range, TextPlace& place) {
  const uint64_t frame = (range >> 24) & (kFrameLimit - 1);
  // Handle 0 is rejected before any lookup. The document id is the top 16 bits.
  place.document = range ? Host::current().documents.find(range >> 48) : nullptr;
  if (!place.document || frame == 0 || frame > place.document->frames.size()) return false;
  place.frameIndex = frame - 1;
  place.frame = &place.document->frames[frame - 1];
  place.run = range & (kRunLimit - 1);
  return place.run <= place.frame->runs.size();
}

// Chooses which per-run font name fontsOf reads.
enum class FontSource { TextEngine, CharInspector };

// The fonts of the range's characters, in order of first use, as one source reports them.
std::vector<uint64_t> fontsOf(const TextPlace& place, FontSource source) {
  std::vector<uint64_t> fonts;
  auto& table = Host::current().fonts;
  const auto& runs = place.frame->runs;
  // A single-run handle r covers only runs[r - 1], while run 0 covers every run. Example: run 3
  // loops over i = 2 only.
  const size_t first = place.run ? place.run - 1 : 0;
  const size_t end = place.run ? place.run : runs.size();
  for (size_t i = first; i < end; ++i) {
    // The inspector's font is used only when the run has one; otherwise the run's own font is
    // used. The two sources can therefore report different lists for the same range.
    const bool inspected = source == FontSource::CharInspector && !runs[i].inspectorFont.empty();
    const uint64_t font = table.handleOf(inspected ? runs[i].inspectorFont : runs[i].font);
    // Keeps first-use order and drops repeats, so runs in fonts A, B, A give [A, B].
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
  }
  return fonts;
}

// A font key is the font-table handle cast to a pointer type, not an address. fontOf casts it
// back.
AIFontKey keyOf(uint64_t font) {
  return reinterpret_cast<AIFontKey>(uintptr_t(font));
}

const Font* fontOf(AIFontKey key) {
  return Host::current().fonts.find(uint64_t(reinterpret_cast<uintptr_t>(key)));
}

// ---- AI Font Suite ----
AIErr fontKeyFromTextFont(ATEFontRef font, AIFontKey* key) {
  // The text engine's font ref and the font key carry the same table handle, so the only check is
  // that the handle is in the table.
  if (!key || !Host::current().fonts.find(font)) return kSPBadParameterError;
  *key = keyOf(font);
  return kAINoError;
}

AIErr getFontInformation(AIFontKey key, AIFontInformation* information) {
  const Font* font = fontOf(key);
  if (!font || !information) return kSPBadParameterError;
  *information = font->information;
  return kAINoError;
}

AIErr countFontFiles(AIFontKey key, uint32_t* count) {
  const Font* font = fontOf(key);
  if (!font || !count) return kSPBadParameterError;
  *count = uint32_t(font->files.size());
  return kAINoError;
}

AIErr getFontFilePath(AIFontKey key, uint32_t index, AIFilePathRef path) {
  const Font* font = fontOf(key);
  if (!font || !path) return kSPBadParameterError;
  // An index past the font's files gives kAIIndexError, not kSPBadParameterError.
  if (index >= font->files.size()) return kAIIndexError;
  path->path = font->files[index];
  return kAINoError;
}

AIErr getFontName(AIFontKey key, AIUnicodeStringRef name, AIBoolean) {
  // The fonts here carry one name, the same in every language.
  const Font* font = fontOf(key);
  if (!font || !name) return kSPBadParameterError;
  name->text = font->fullName;
  return kAINoError;
}

// Aggregate initialisation fills the suite's slots in field order, so this list must follow the
// struct's declaration order.
const AIFontSuite fontSuite = {fontKeyFromTextFont, getFontInformation, countFontFiles,
                               getFontFilePath, getFontName};

// ---- ATE Text Suite ----
ATECharFeaturesRef uniqueCharFeatures(ATETextRangeRef range) {
  // Character features are the range handle itself. A range placeOf accepts is returned unchanged,
  // and anything else gives 0.
  TextPlace place;
  return placeOf(range, place) ? range : 0;
}

// Gives a font only when the runs use exactly one text-engine font. With no fonts or with several,
// it returns 0 and writes 0 to assigned when assigned is given. Example: runs in A and B give [A,
// B], so the result is 0.
ATEFontRef featuresFont(ATECharFeaturesRef features, uint8_t* assigned) {
  TextPlace place;
  const auto fonts =
      placeOf(features, place) ? fontsOf(place, FontSource::TextEngine) : std::vector<uint64_t>();
  const bool one = fonts.size() == 1;
  if (assigned) *assigned = one;
  return one ? fonts.front() : 0;
}

const ATETextSuite textSuite = {uniqueCharFeatures, featuresFont};

// ---- Platform Document Suite ----
int32_t documentCount() {
  return Host::current().documents.count();
}

uint64_t currentDocument() {
  const Document* document = Host::current().documents.current();
  return document ? document->id : 0;
}

uint8_t isModified(uint64_t id) {
  const Document* document = Host::current().documents.find(id);
  // Unknown ids read as not modified.
  return document && document->modified;
}

void setModified(uint64_t id, uint8_t modified) {
  // Unknown ids are ignored.
  if (Document* document = Host::current().documents.find(id)) document->modified = modified;
}

int32_t artCount(uint64_t id, int32_t kinds) {
  const Document* document = Host::current().documents.find(id);
  // Text frames are the only art here, so a kinds mask without kPlatformTextFrameArt counts
  // nothing.
  if (!document || !(kinds & kPlatformTextFrameArt)) return 0;
  // Capped at kFrameLimit - 2, the highest frame count rangeHandle can encode (frame index + 1 <
  // kFrameLimit), so artTextRange can encode a range for every counted art.
  return int32_t(std::min<size_t>(document->frames.size(), kFrameLimit - 2));
}

uint64_t artAt(uint64_t id, int32_t kinds, int32_t index) {
  if (index < 0 || index >= artCount(id, kinds)) return 0;
  // An art handle is the document id in the high 32 bits and index + 1 in the low 32. Example:
  // index 0 of document 5 is (5 << 32) | 1. 0 means out of range.
  return (id << 32) | (uint64_t(index) + 1);
}

ATETextRangeRef artTextRange(uint64_t art) {
  const uint64_t id = art >> 32;
  const uint64_t frame = art & 0xFFFFFFFFu;
  const Document* document = Host::current().documents.find(id);
  // The low field is 1-based, so 0 and values past the last frame are rejected.
  if (!document || frame == 0 || frame > document->frames.size()) return 0;
  // Run 0 asks for the whole frame's range. rangeHandle still gives 0 when the id is 2^16 or more.
  return rangeHandle(id, frame - 1, 0);
}

int32_t runCount(ATETextRangeRef range) {
  TextPlace place;
  if (!placeOf(range, place)) return 0;
  // A single-run range has one run, itself.
  if (place.run) return 1;
  // Capped at kRunLimit - 1 so that runAt's index + 1 stays encodable.
  return int32_t(std::min<size_t>(place.frame->runs.size(), kRunLimit - 1));
}

ATETextRangeRef runAt(ATETextRangeRef range, int32_t index) {
  TextPlace place;
  // runCount already checks the handle, but placeOf is still called here for the document and
  // frame index.
  if (index < 0 || index >= runCount(range) || !placeOf(range, place)) return 0;
  if (place.run) return range;
  return rangeHandle(place.document->id, place.frameIndex, uint64_t(index) + 1);
}

int32_t fontCount(ATETextRangeRef range) {
  TextPlace place;
  // Counts fonts as the character inspector reports them, unlike featuresFont, which uses the text
  // engine's fonts.
  return placeOf(range, place) ? int32_t(fontsOf(place, FontSource::CharInspector).size()) : 0;
}

AIFontKey fontAt(ATETextRangeRef range, int32_t index) {
  TextPlace place;
  if (index < 0 || !placeOf(range, place)) return nullptr;
  const auto fonts = fontsOf(place, FontSource::CharInspector);
  // Each call rebuilds the font list. An index at or past its size gives a null key.
  return size_t(index) < fonts.size() ? keyOf(fonts[size_t(index)]) : nullptr;
}

uint8_t isOpen(uint64_t id) {
  return Host::current().documents.find(id) != nullptr;
}

const PlatformDocumentSuite documentSuite = {
    documentCount, currentDocument, isModified, setModified, artCount, artAt,
    artTextRange,  runCount,        runAt,      fontCount,   fontAt,   isOpen,
};

}  // namespace

void registerFontSuites(SuiteRegistry& registry) {
  registry.add(kAIFontSuite, kAIFontSuiteVersion, &fontSuite);
  registry.add(kATETextSuite, kATETextSuiteVersion, &textSuite);
  registry.add(kPlatformDocumentSuite, kPlatformDocumentSuiteVersion, &documentSuite);
  // Version 1's slots are the first of version 2's.
  registry.add(kPlatformDocumentSuite, 1, &documentSuite);
}

}  // namespace host
