#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_record.h"
#include "archive/build_archive.h"
#include "archive/confirm_rebuild.h"
#include "archive/font_gathering.h"
#include "archive/password.h"
#include "archive/rebuild_losses.h"
#include "archive/zip_members.h"
#include "base/globals.h"
#include "base/machine_identifier.h"
#include "hdi/core/document.h"
#include "hdi/core/host_app.h"
#include "plugin/plugin.h"
#include "sdk/ai_array_suite.h"
#include "sdk/ai_entry_suite.h"

namespace tcask {
namespace {

// The password the rebuilt record keeps: the field's text while one is required. Where this
// computer may not see the archive's password (`keepOwn`) the field is not looked at, and where
// the field is empty the password the archive requires is kept rather than the protection
// dropped, cut as a typed one is.
std::string passwordToStore(const std::string& typed, bool keepOwn, const RecordAccess& record) {
  if (!theGlobals.passwordRequired) return {};
  const std::string password = keepOwn ? std::string() : storedPassword(typed);
  std::string kept;
  if (password.empty() && record.requiresPassword() && record.readCString(archivePassword, kept))
    return storedPassword(kept);
  return password;
}

// The identifier of the computer that wrote the record; none where it has none.
std::optional<std::string> writerOf(const RecordAccess& record) {
  std::string writer;
  if (record.count() > archiveMachineId && record.readCString(archiveMachineId, writer))
    return writer;
  return std::nullopt;
}

// The members of the ZIP in a record's entry 2; none when there is no ZIP that reads.
std::optional<std::vector<ZipMember>> zipMembersOf(AIArrayRef record) {
  std::unique_ptr<char[]> zip;
  size_t size = 0;
  if (sAIArray->count(record) <= archiveZip || !readBinaryEntry(record, archiveZip, zip, size))
    return std::nullopt;
  return readZipMembers(zip.get(), size);
}

// What replacing an archive of these members (none: a ZIP that does not read) with the one built
// in `fresh` would lose; none when it loses nothing. Fonts without a file here are looked for
// only when a member is left out.
std::optional<RebuildLoss> lossOfRebuild(const std::optional<std::vector<ZipMember>>& archived,
                                         AIArrayRef fresh) {
  if (!archived) {
    RebuildLoss unreadable;
    unreadable.unreadable = true;
    return unreadable;
  }
  // A document without text builds no ZIP; a ZIP that does not read keeps nothing.
  const bool rebuiltZip = sAIArray->count(fresh) > archiveZip;
  const auto rebuilt = rebuiltZip ? zipMembersOf(fresh) : std::vector<ZipMember>{};
  const std::vector<ZipMember> none;
  if (lostMembers(*archived, rebuilt.value_or(none), true).empty()) return std::nullopt;
  RebuildLoss loss;
  loss.fontsLackingFiles = fontsLackingFiles();
  loss.lostFiles =
      lostMembers(*archived, rebuilt.value_or(none), !rebuilt || !loss.fontsLackingFiles.empty());
  if (loss.lostFiles.empty()) return std::nullopt;
  return loss;
}

}  // namespace

UpdateRefused Plugin::updateArchive(WhenFilesLost whenFilesLost) {
  if (theGlobals.freeModeOn) return UpdateRefused::No;
  // Without the record's suites or the dictionary no record is written, so a change that asked
  // for it is not kept.
  if (!recordSuitesPresent()) return UpdateRefused::Yes;
  const hdi::core::CurrentDocument document = hdi::core::HostApp::instance()->currentDocument();
  {
    RecordAccess record;
    NewArray fresh;
    if (!record.hasDictionary() || !fresh.get()) return UpdateRefused::Yes;
    // The new record is built apart. It takes the old one's place when it is whole and loses
    // no file of the archive unasked, when the document has no text to archive, or when there
    // is no archive to lose; so a failed build leaves the archive that was there, and the
    // status icon goes on listing its fonts.
    const bool archiveToKeep = record.count() > 2;
    // Read before the build, so the two ZIPs are not held at once.
    const auto archived = archiveToKeep ? zipMembersOf(record.array()) : std::nullopt;
    // A password this computer was not given, kept, keeps the writer's identifier too (none
    // where the record has none), so that the archive stays guarded here.
    const bool keepWriter = !archivedHere && record.requiresPassword();
    const std::string password = passwordToStore(passwordField.text(), keepWriter, record);
    // A password the record did not require before was typed here; the one it keeps, which a
    // right answer may have let this computer see, was not.
    std::string required;
    const bool typedHere =
        !keepWriter && theGlobals.passwordRequired &&
        !(record.requiresPassword() && record.readCString(archivePassword, required) &&
          storedPassword(required) == password);
    const std::optional<std::string> writer =
        keepWriter ? writerOf(record) : qv::machineIdentifier();
    const std::string keptTooltip = archiveTooltip;
    AIErr result = kOops;
    if (appendEntry(fresh.get(), sAIEntry->fromBoolean(theGlobals.passwordRequired)) ==
            kAINoError &&
        appendEntry(fresh.get(), sAIEntry->fromCString(password.c_str())) == kAINoError)
      result = buildArchive(fresh.get());
    if (result == kAINoError && writer)
      appendEntry(fresh.get(), sAIEntry->fromCString(writer->c_str()));
    const bool built = result == kAINoError || result == kNothingToArchive;
    if (archiveToKeep) {
      const auto loss = built ? lossOfRebuild(archived, fresh.get()) : std::nullopt;
      const bool goAhead =
          built && (!loss || (whenFilesLost == WhenFilesLost::Ask && askToLeaveOut(*loss)));
      if (!goAhead) {
        archiveTooltip = keptTooltip;
        if (loss && whenFilesLost == WhenFilesLost::KeepArchive &&
            toldArchiveKeptBack.insert(document.handle()).second)
          tellArchiveKeptBack(*loss);
        return UpdateRefused::Yes;
      }
    }
    record.replaceEntries(fresh.get());
    // The panel and the preferences show what the record keeps, cut as it is, where this
    // computer may see it. A password typed here stays this computer's to see and change also
    // where no archive was built: the record keeps it for the next one, naming no writer, and
    // this computer for as long as the document is open.
    if (!keepWriter) {
      if (theGlobals.passwordRequired) theGlobals.password = password;
      if (result == kAINoError || theGlobals.passwordRequired) archivedHere = true;
    }
    if (typedHere) passwordTypedHere.insert(document.handle());
  }
  document.setModified(true);
  return UpdateRefused::No;
}

}  // namespace tcask
