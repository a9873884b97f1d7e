// The host's fonts: installed fonts by exact PostScript name, the catalogue before them, and
// the suites through which text and fonts reach plug-ins.
#include <gtest/gtest.h>

#include "ai_objects.h"
#include "fonts.h"
#include "host.h"
#include "sdk/ai_font_suite.h"
#include "sdk/ate_text_suite.h"
#include "sdk/platform_document_suite.h"
#include "support/documents.h"
#include "support/session.h"

namespace {

using namespace testing_support;

// Every name, even an unknown one, gets a font record, but only an exact PostScript match is
// known. A lowercased name, a full name with a space, a style that is not installed and the empty
// string all come back unknown, with their full name set to the requested name.
TEST(HostFonts, FindsInstalledFontsByExactPostScriptName) {
  host::Fonts fonts;
  const struct {
    const char* name;
    bool known;
    const char* fullName;
    const char* fileEnd;
  } cases[] = {
      {"DejaVuSans", true, "DejaVu Sans", "/DejaVuSans.ttf"},
      {"DejaVuSans-Bold", true, "DejaVu Sans Bold", "/DejaVuSans-Bold.ttf"},
      {"DejaVuSerif", true, "DejaVu Serif", "/DejaVuSerif.ttf"},
      {"dejavusans", false, "dejavusans", nullptr},
      {"DejaVu Sans", false, "DejaVu Sans", nullptr},
      {"DejaVuSans-Black", false, "DejaVuSans-Black", nullptr},
      {"", false, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // handleOf hands out a handle for any string, including the empty one, so the find that
    // follows is expected to succeed for each case.
    const host::Font* font = fonts.find(fonts.handleOf(c.name));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->known, c.known);
    EXPECT_EQ(font->fullName, c.fullName);
    EXPECT_EQ(font->information.activationState, kAIFontActivated);
    // Unknown fonts must have an empty file list, not the file of a nearby family.
    if (!c.fileEnd) {
      EXPECT_TRUE(font->files.empty()) << "no substitute stands in for a missing font";
      continue;
    }
    ASSERT_EQ(font->files.size(), 1u);
    EXPECT_TRUE(font->files[0].ends_with(c.fileEnd)) << font->files[0];
    EXPECT_EQ(font->information.technology, kAITrueTypeTechnology);
  }
  const host::Font* bold = fonts.find(fonts.handleOf("DejaVuSans-Bold"));
  EXPECT_EQ(bold->information.weight, 700);
  // Asking twice for the same name must return the same handle, so handles can be compared and
  // stored.
  EXPECT_EQ(fonts.handleOf("DejaVuSans"), fonts.handleOf("DejaVuSans")) << "a handle stays";
  // Zero is expected to resolve to no font.
  EXPECT_EQ(fonts.find(0), nullptr);
}

TEST(HostFonts, TheCatalogueComesFirst) {
  const auto folder = freshFolder("catalogue");
  writeFile(folder / "files" / "Dummy.ttf", "dummy");
  writeCatalogue(folder / "fonts.json",
                 {{"Dummy-Regular", "Dummy Regular", {"files/Dummy.ttf"}, true},
                  {"DejaVuSans", "", {installedFontFile("DejaVuSans")}, false},
                  {"Empty", "", {}, true}});
  host::Fonts fonts;
  // The handle is taken before the catalogue loads, to show that an existing handle picks up
  // catalogue data afterwards.
  const uint64_t sans = fonts.handleOf("DejaVuSans");
  EXPECT_EQ(fonts.find(sans)->information.activationState, kAIFontActivated);
  std::string error;
  ASSERT_TRUE(fonts.loadCatalogue(folder / "fonts.json", error)) << error;

  // The catalogue entry for DejaVuSans carries false as its last field, and the old handle now
  // reports the font as not activated.
  EXPECT_EQ(fonts.find(sans)->information.activationState, kAIFontNotActivated)
      << "a font looked up before the catalogue follows it";
  // Its file is the installed one, so the technology stays TrueType.
  EXPECT_EQ(fonts.find(sans)->information.technology, kAITrueTypeTechnology);
  const host::Font* dummy = fonts.find(fonts.handleOf("Dummy-Regular"));
  EXPECT_TRUE(dummy->known);
  EXPECT_EQ(dummy->fullName, "Dummy Regular");
  ASSERT_EQ(dummy->files.size(), 1u);
  // The catalogue lists "files/Dummy.ttf", which is resolved against the catalogue's folder, so
  // reading the stored path yields "dummy".
  EXPECT_EQ(readFile(dummy->files[0]), "dummy") << "relative to the catalogue's folder";
  EXPECT_TRUE(fonts.find(fonts.handleOf("Empty"))->files.empty());

  // An entry with only a fullName must fail the whole load, and the error names the missing field.
  writeFile(folder / "broken.json", R"({"fonts": [{"fullName": "no name"}]})");
  EXPECT_FALSE(fonts.loadCatalogue(folder / "broken.json", error));
  EXPECT_NE(error.find("every font needs a \"name\""), std::string::npos) << error;
}

class HostTextSuites : public ::testing::Test {
 protected:
  // The document has three frames. The first has runs a, b and c in Sans, Serif and Sans. The
  // second has one run in a font neither the system nor a catalogue provides. The third is empty.
  void SetUp() override {
    processHome();
    host::Document document;
    document.frames = {
        host::TextFrame{{{"a", "DejaVuSans"}, {"b", "DejaVuSerif"}, {"c", "DejaVuSans"}}},
        host::TextFrame{{{"d", "NoSuchFont"}}}, host::TextFrame{}};
    id = app.documents.add(std::move(document)).id;
    // acquire writes the suite's table through this pointer, which is reused for each of the three
    // suites.
    const void* table = nullptr;
    app.suites.acquire(kPlatformDocumentSuite, kPlatformDocumentSuiteVersion, &table);
    documents = static_cast<const PlatformDocumentSuite*>(table);
    app.suites.acquire(kATETextSuite, kATETextSuiteVersion, &table);
    text = static_cast<const ATETextSuite*>(table);
    app.suites.acquire(kAIFontSuite, kAIFontSuiteVersion, &table);
    fonts = static_cast<const AIFontSuite*>(table);
  }

  std::string fontName(AIFontKey key) {
    AIUnicodeStringOpaque name;
    // A failed getFontName yields "(none)", so the assertion shows the failure instead of reading
    // an unset name.
    return fonts->getFontName(key, &name, false) == kAINoError ? name.text : "(none)";
  }

  host::Host app;
  uint64_t id = 0;
  const PlatformDocumentSuite* documents = nullptr;
  const ATETextSuite* text = nullptr;
  const AIFontSuite* fonts = nullptr;
};

TEST_F(HostTextSuites, FramesRunsAndTheirFonts) {
  EXPECT_EQ(documents->documentCount(), 1);
  EXPECT_EQ(documents->currentDocument(), id);
  ASSERT_EQ(documents->artCount(id, kPlatformTextFrameArt), 3);
  EXPECT_EQ(documents->artCount(id, 1), 0) << "no art of other kinds";
  const ATETextRangeRef frame = documents->artTextRange(documents->artAt(id, 128, 0));
  ASSERT_NE(frame, 0u);

  // Three runs use two fonts, so the count is 2, listed in the order the fonts first appear.
  ASSERT_EQ(documents->fontCount(frame), 2);
  EXPECT_EQ(fontName(documents->fontAt(frame, 0)), "DejaVu Sans");
  EXPECT_EQ(fontName(documents->fontAt(frame, 1)), "DejaVu Serif");
  // The flag is preset to 9 so the check proves the call wrote it.
  uint8_t assigned = 9;
  // When a range mixes fonts, the call returns a null font reference and clears the flag.
  EXPECT_EQ(text->font(text->uniqueCharFeatures(frame), &assigned), 0u);
  EXPECT_EQ(assigned, 0) << "the frame's characters do not share one font";

  ASSERT_EQ(documents->runCount(frame), 3);
  const char* expected[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans"};
  for (int32_t i = 0; i < 3; ++i) {
    const ATETextRangeRef run = documents->runAt(frame, i);
    const ATEFontRef font = text->font(text->uniqueCharFeatures(run), &assigned);
    EXPECT_EQ(assigned, 1);
    AIFontKey key = nullptr;
    // The key reached through the text font must equal the one the document suite reports for the
    // same run.
    ASSERT_EQ(fonts->fontKeyFromTextFont(font, &key), kAINoError);
    EXPECT_EQ(key, documents->fontAt(run, 0));
    EXPECT_EQ(fontName(key), expected[i]);
    uint32_t count = 0;
    EXPECT_EQ(fonts->countFontFiles(key, &count), kAINoError);
    EXPECT_EQ(count, 1u);
    AIFilePathOpaque path;
    EXPECT_EQ(fonts->getFontFilePath(key, 0, &path), kAINoError);
    // Each run's font has one file, so index 1 is past the end.
    EXPECT_EQ(fonts->getFontFilePath(key, 1, &path), kAIIndexError);
  }

  const ATETextRangeRef missing =
      documents->runAt(documents->artTextRange(documents->artAt(id, 128, 1)), 0);
  AIFontKey key = nullptr;
  // A null flag pointer is passed here and the call is still made.
  fonts->fontKeyFromTextFont(text->font(text->uniqueCharFeatures(missing), nullptr), &key);
  // The count is preset to 7 to show the call writes 0 for an unknown font.
  uint32_t count = 7;
  EXPECT_EQ(fonts->countFontFiles(key, &count), kAINoError);
  EXPECT_EQ(count, 0u) << "a font neither source knows has no file";

  // The empty third frame has no runs, and index 3 is past the three frames.
  EXPECT_EQ(documents->runCount(documents->artTextRange(documents->artAt(id, 128, 2))), 0);
  EXPECT_EQ(documents->artAt(id, 128, 3), 0u);

  AIFontKey unknown = reinterpret_cast<AIFontKey>(uintptr_t(999));
  count = 5;
  // A key that names no font is rejected, and the count stays at 5.
  EXPECT_EQ(fonts->countFontFiles(unknown, &count), kSPBadParameterError);
  EXPECT_EQ(count, 5u) << "an error leaves the count alone";
  AIFontKey untouched = unknown;
  // A null text font is rejected without touching the output key.
  EXPECT_EQ(fonts->fontKeyFromTextFont(0, &untouched), kSPBadParameterError);
  EXPECT_EQ(untouched, unknown);

  // Closing the document invalidates the frame handle taken earlier, so its run count drops to 0.
  app.documents.closeCurrent();
  EXPECT_EQ(documents->runCount(frame), 0) << "text handles end with their document";
  EXPECT_EQ(documents->currentDocument(), 0u);
}

}  // namespace
