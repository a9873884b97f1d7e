// Documents, font catalogues and the product's records for tests of a host in this process:
// writing them, reading them back, and the folders and commands around them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host.h"

namespace testing_support {

// The HOME of the whole test program. GLib reads the user's folders (and so finds the trash)
// once per process, so every in-process test shares this one.
const std::filesystem::path& processHome();

// A new empty folder under the process HOME.
std::filesystem::path freshFolder(const std::string& name);

// The record of the host's current document (null when it holds none, or no array there).
const host::Array* currentRecord(host::Host& host);

// One run of text: its font name and its text.
using Run = std::pair<std::string, std::string>;
using Frame = std::vector<Run>;

// Writes a document file with these text frames (and a dictionary JSON text, when given).
void writeDocument(const std::filesystem::path& file, const std::vector<Frame>& frames,
                   const std::string& dictionaryJson = "{}");

struct CatalogueFont {
  std::string name;
  std::string fullName;
  std::vector<std::string> files;
  bool activated = true;
};
void writeCatalogue(const std::filesystem::path& file, const std::vector<CatalogueFont>& fonts);

// The file of an installed font, as fontconfig finds it by PostScript name.
std::string installedFontFile(const std::string& postscriptName);

// Entries of a record as texts for comparison: "boolean:true", "string:TEXT",
// "binary:SIZE", "unicode:TEXT", "array:COUNT".
std::vector<std::string> describeRecord(const host::Array& record);

// The same for the record under "b41x_Typecask" in a document file; {"none"} when the file has
// no record.
std::vector<std::string> describeRecordInFile(const std::filesystem::path& file);

// Bytes of the ZIP held in entry 2 of a record.
std::string zipOfRecord(const host::Array& record);

// A whole ZIP of one member of these bytes, stored uncompressed, so that the ZIP is as large as
// they are.
std::string zipHolding(const std::string& name, const std::string& bytes);

// (name, bytes) of each member of a ZIP held in memory, in the ZIP's order, each name as stored
// (also one that is not UTF-8); a ZIP or a member that does not read is a test failure.
std::vector<std::pair<std::string, std::string>> zipMembers(const std::string& zip);

// Runs a command line with /bin/sh; its standard output, and its exit status in *status.
std::string commandOutput(const std::string& command, int* status = nullptr);
// A word quoted for a session script.
std::string scriptQuoted(const std::string& text);
// A path quoted for /bin/sh.
std::string shellQuoted(const std::string& text);

}  // namespace testing_support
