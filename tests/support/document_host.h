// A host in this process with the product linked in as its plug-in. Tests drive documents with
// session-script commands run in it, and call the product's handlers directly where a person
// would click a panel control. Also: helpers that write documents and font catalogues.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host.h"

namespace tcask {
class Plugin;
}

namespace testing_support {

// The HOME of the whole test program. GLib reads the user's folders (and so finds the trash)
// once per process, so every in-process test shares this one.
const std::filesystem::path& processHome();

// A new empty folder under the process HOME.
std::filesystem::path freshFolder(const std::string& name);

class DocumentHost {
 public:
  // Creates the host with the product as its one plug-in and starts it.
  DocumentHost();
  ~DocumentHost();
  DocumentHost(const DocumentHost&) = delete;
  DocumentHost& operator=(const DocumentHost&) = delete;

  host::Host& host() { return host_; }
  tcask::Plugin& plugin();

  // Runs script commands; false for a script error, whose reason goes to `error` when given
  // and is reported as a test failure otherwise.
  bool run(const std::string& script, std::string* error = nullptr);
  // Transcript lines from now on: call `mark` first, then `linesSinceMark`.
  void mark() { mark_ = host_.transcript.lines().size(); }
  std::vector<std::string> linesSinceMark() const;
  bool sawSinceMark(const std::string& line) const;

  // The record of the current document (null when it holds none, or no array there).
  const host::Array* record();

 private:
  // The process HOME is in place before the host reads its folders.
  struct HomeFirst {
    HomeFirst() { processHome(); }
  } homeFirst_;
  host::Host host_;
  size_t mark_ = 0;
};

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

// Runs a command line with /bin/sh; its standard output, and its exit status in *status.
std::string commandOutput(const std::string& command, int* status = nullptr);
// A word quoted for a session script.
std::string scriptQuoted(const std::string& text);
// A path quoted for /bin/sh.
std::string shellQuoted(const std::string& text);

}  // namespace testing_support
