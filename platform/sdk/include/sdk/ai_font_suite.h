// "AI Font Suite" 6: the host's fonts, each known by a key that stays valid while the host
// runs, with its information record, its name and the files it is made of.
#pragma once

#include "sdk/ai_suite_names.h"
#include "sdk/ai_types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kAIFontActivated = 0, kAIFontNotActivated = 1 };
enum { kAIOtherFontTechnology = 0, kAITrueTypeTechnology = 1, kAIPostScriptTechnology = 2 };

typedef struct AIFontInformation {
  int32_t technology;  // kAI...Technology
  int32_t weight;      // 100 thin .. 400 regular .. 900 black
  int32_t width;       // percent of normal width
  int32_t slant;       // 0 upright, 1 italic, 2 oblique
  int32_t monospaced;  // 1 when every glyph has the same advance
  int32_t faceIndex;   // the face's index within its file
  int32_t variable;    // 1 for a variable font
  int32_t color;       // 1 for a colour font
  // kAIFontNotActivated while the font is known to the system but not active: documents may
  // name it, yet it cannot be used.
  int32_t activationState;
  int32_t reserved[3];
} AIFontInformation;

#ifdef __cplusplus
static_assert(offsetof(AIFontInformation, activationState) == 32, "the host's record layout");
#endif

typedef struct AIFontSuite {
  // The key of a text-engine font. Leaves *key alone when the font is unknown.
  AIErr (*fontKeyFromTextFont)(ATEFontRef font, AIFontKey* key);
  // Fills *information. kSPBadParameterError for an unknown key.
  AIErr (*getFontInformation)(AIFontKey key, AIFontInformation* information);
  // The number of files of the font (0 for a font the system has no file of).
  // kSPBadParameterError, leaving *count alone, for an unknown key.
  AIErr (*countFontFiles)(AIFontKey key, uint32_t* count);
  // Sets `path` (made by the file path suite) to the font's file at `index`.
  AIErr (*getFontFilePath)(AIFontKey key, uint32_t index, AIFilePathRef path);
  // Sets `name` (made by the Unicode string suite) to the font's full name; `localized` asks
  // for the name in the user interface's language, where the font has one.
  AIErr (*getFontName)(AIFontKey key, AIUnicodeStringRef name, AIBoolean localized);
} AIFontSuite;

#ifdef __cplusplus
}
#endif
