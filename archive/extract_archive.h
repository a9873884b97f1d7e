// Extraction of the current document's font archive beside the document.
#pragma once

namespace tcask {

// Whether the archive took the extraction's answer: it requires a password, and the answer
// (`password` of theGlobals) opened it, whether or not the file could then be written.
enum class Answer { NotTaken, Taken };

// Checks the password and writes the stored ZIP into the document's folder as the document's
// name without its extension followed by "_fonts.zip", replacing a file of that name. Reports
// the outcome in an alert.
Answer extractArchive();

}  // namespace tcask
