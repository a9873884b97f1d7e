#include "archive/extract_archive.h"

#include <memory>

#include "archive/archive_record.h"
#include "archive/password.h"
#include "archive/zip_members.h"
#include "base/globals.h"
#include "hdi/core/file_ops.h"
#include "hdi/core/host_app.h"
#include "sdk/ai_array_suite.h"
#include "sdk/ai_document_suite.h"
#include "sdk/ai_entry_suite.h"
#include "sdk/ai_file_path.h"

namespace tcask {
namespace {

constexpr char kNotFound[] = "A Brindle41 Typecask Archive was not found in this Document.";
constexpr char kWrongPassword[] = "The password is incorrect.";
constexpr char kUnableToAccess[] =
    "Typecask was unable to access document dictionary font data.\n\nFonts were not extracted.";
constexpr char kUnableToWrite[] =
    "Typecask was unable to write the file to extract the fonts.\n\nFonts were not extracted.";
constexpr char kSaved[] =
    "Typecask has saved the fonts for this document in the document's folder in a file named: ";
constexpr char kZipSuffix[] = "_fonts.zip";

}  // namespace

Answer extractArchive() {
  if (!recordSuitesPresent() || !sAIFilePath || !sAIUnicodeString) return Answer::NotTaken;
  const RecordAccess record;
  const int32_t count = record.count();
  if (!record.keyKnown() || count < 1) {
    hdi::core::alert(kNotFound);
    return Answer::NotTaken;
  }

  bool required = theGlobals.passwordRequired;
  if (record.readBoolean(archivePasswordFlag, required)) theGlobals.passwordRequired = required;
  if (required) {
    std::string stored;
    record.readCString(archivePassword, stored);
    // Both are cut as the record keeps a password: a record written elsewhere may hold more.
    if (!stored.empty() && storedPassword(stored) != storedPassword(theGlobals.password)) {
      hdi::core::alert(kWrongPassword);
      return Answer::NotTaken;
    }
  }
  const Answer answer = required ? Answer::Taken : Answer::NotTaken;

  ai::FilePath document;
  sAIDocument->getFilePath(document.ref());
  ai::FilePath target = document.parent();
  ai::UnicodeString name = document.fileNameWithoutExtension();
  name.append(ai::UnicodeString(kZipSuffix));
  target.addComponent(name);
  const std::string path = target.fullPath(false).asUTF8();

  if (count < 3) {
    hdi::core::alert(kUnableToAccess);
    return answer;
  }
  std::unique_ptr<char[]> zip;
  size_t size = 0;
  // Only a ZIP whose every member reads whole is written out; the bytes of a cut or damaged one
  // would pass for the fonts, and replace a good file extracted before.
  if (!readBinaryEntry(record.array(), archiveZip, zip, size) ||
      !readZipMembers(zip.get(), size, MemberData::CheckedWhole)) {
    hdi::core::alert(kUnableToAccess);
    return answer;
  }
  // The new file is written beside the old one and renamed over it, so a failed extraction
  // leaves the file that was there.
  if (!hdi::core::writeFile(path, zip.get(), size)) {
    hdi::core::alert(kUnableToWrite);
    return answer;
  }
  hdi::core::alert(kSaved + name.asUTF8());
  return answer;
}

}  // namespace tcask
