// Extraction of the current document's font archive beside the document.
#pragma once

namespace tcask {

// How an extraction ended; the alerts have told the user already.
enum class Extraction { Written, PasswordRefused, NotWritten };

// Checks the password (`password` of theGlobals) and writes the stored ZIP into the document's
// folder as the document's name without its extension followed by "_fonts.zip", replacing a
// file of that name. Reports the outcome in an alert.
Extraction extractArchive();

}  // namespace tcask
