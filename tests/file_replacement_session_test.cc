// Files that the real module rewrites in sessions of the host (the preferences file, the
// extracted ZIP, the workspace copies): their modes, links and long names survive the rewrite,
// and a file with no write bit is not rewritten, also by root.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/acl.h"
#include "support/documents.h"
#include "support/panel_documents.h"
#include "support/prefs_files.h"
#include "support/session.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const char kStart[] = "option today 2025-03-07\nstart\n";
const char kExtractItem[] = "menu \"Type Utilities\" \"Extract Typecask Archive...\"\n";
const std::string kSaved =
    "alert: Typecask has saved the fonts for this document in the document's folder in a file "
    "named: ";

// Uses lstat, so a link reports its own mode rather than its target's, and a failed lstat leaves
// info zeroed and gives 0; the mask keeps the permission, setuid, setgid and sticky bits and drops
// the type bits, so 0100600 becomes 0600.
mode_t modeOf(const fs::path& file) {
  struct stat info {};
  ::lstat(file.c_str(), &info);
  return info.st_mode & 07777;
}

class FileReplacementSession : public ::testing::Test {
 protected:
  // previousUmask_ is declared before home, so the umask is already 022 when the temporary home is
  // made, and every new file's mode in these tests starts from it.
  FileReplacementSession() : previousUmask_(::umask(022)) {}
  ~FileReplacementSession() override { ::umask(previousUmask_); }

  // A nonzero exit fails the test without stopping it, showing the session's error output; the
  // result is returned either way, and every script ends with the quit added here.
  SessionResult run(const std::string& script) {
    SessionResult result = runSession(kStart + script + "quit\n");
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    return result;
  }
  fs::path prefsFile() const {
    return home.path() / ".local/share/Tessery/Typecask 23/Preferences";
  }

  mode_t previousUmask_;
  TemporaryHome home;
};

// It holds the password: whatever the file there let others do, no one else reads what the
// session writes.
TEST_F(FileReplacementSession, ThePreferencesFileIsTheOwnersAloneAfterEveryWrite) {
  run("");
  EXPECT_EQ(modeOf(prefsFile()), 0600u);
  ::chmod(prefsFile().c_str(), 0644);
  // A false result means this file system keeps no ACL, and the ACL check below is skipped.
  const bool withAcl = setAcl("-m u:nobody:r--", prefsFile());
  run("menu \"Tool Palettes\" Typecask\n"
      "check Typecask \"Require password to extract font archive\"\n"
      "type Typecask Password: s3cret\n");
  // The session's save takes the mode from 0644 back to 0600.
  EXPECT_EQ(modeOf(prefsFile()), 0600u);
  if (withAcl) {
    // The named entry for nobody is gone, and group and other get nothing.
    EXPECT_EQ(aclOf(prefsFile()), "user::rw-\ngroup::---\nother::---\n\n");
  }
  EXPECT_EQ(preferencesUnder(home.path())["pWord"], "s3cret");
}

TEST_F(FileReplacementSession, ALinkedPreferencesFileHasItsTargetUpdated) {
  const fs::path kept = home.path() / "dotfiles" / "typecask-preferences";
  writeFile(kept, "{\"Prefs\":{\"SaveCount\":40,\"pWord\":\"kept\"}}");
  fs::create_directories(prefsFile().parent_path());
  // The link is relative to the Preferences file's folder: four steps up from "Typecask 23" reach
  // the home, then dotfiles.
  fs::create_symlink("../../../../dotfiles/typecask-preferences", prefsFile());
  run("");
  ASSERT_TRUE(fs::is_symlink(prefsFile()));
  EXPECT_EQ(readFile(prefsFile()), readFile(kept));
  // The session takes SaveCount from 40 to 44 through the link, and the password kept there is
  // untouched.
  EXPECT_EQ(preferencesUnder(home.path())["SaveCount"], 44);
  EXPECT_EQ(preferencesUnder(home.path())["pWord"], "kept");
}

TEST_F(FileReplacementSession, TheExtractedZipKeepsItsModeAndTakesTheLongestName) {
  const fs::path folder = home.path() / "work";
  // The longest document name whose ZIP name ("NAME_fonts.zip") the folder still takes.
  const std::string name(245, 'L');
  const fs::path longDocument = folder / (name + ".aidoc"), document = folder / "Kept.aidoc";
  const std::vector<Frame> frames = {{{"DejaVuSans", "text"}}};
  writeDocument(longDocument, frames, elsewhereRecord(false));
  writeDocument(document, frames, elsewhereRecord(false));
  // An older Kept_fonts.zip with mode 0600 must keep that mode when the extraction rewrites it.
  writeFile(folder / "Kept_fonts.zip", "an older extraction");
  ::chmod((folder / "Kept_fonts.zip").c_str(), 0600);

  const SessionResult result =
      run(openCommand(longDocument) + kExtractItem + openCommand(document) + kExtractItem);
  // Each extraction gives one alert, in the order the documents were opened.
  EXPECT_EQ(result.linesStartingWith({"alert:"}),
            (std::vector<std::string>{kSaved + name + "_fonts.zip", kSaved + "Kept_fonts.zip"}));
  const std::string emptyZip("PK\x05\x06" + std::string(18, '\0'));
  EXPECT_EQ(readFile(folder / (name + "_fonts.zip")), emptyZip);
  EXPECT_EQ(readFile(folder / "Kept_fonts.zip"), emptyZip);
  EXPECT_EQ(modeOf(folder / "Kept_fonts.zip"), 0600u);
}

TEST_F(FileReplacementSession, AFontFileWithALongNameGoesIntoTheArchive) {
  const fs::path folder = home.path() / "work";
  // 248 characters plus ".ttf" make a 252-character name.
  const std::string fontFile = std::string(248, 'F') + ".ttf";
  writeFile(folder / "files" / fontFile, "font bytes");
  writeCatalogue(folder / "fonts.json", {{"Long-Regular", "Long Regular", {"files/" + fontFile}}});
  writeDocument(folder / "Long.aidoc", {{{"Long-Regular", "text"}}});

  const SessionResult result =
      run("option fonts " + scriptQuoted((folder / "fonts.json").string()) + "\n" +
          openCommand(folder / "Long.aidoc") + "menu \"Tool Palettes\" Typecask\n" +
          "click Typecask \"Update font archive\"\n" + kExtractItem);
  EXPECT_TRUE(result.has(kSaved + "Long_fonts.zip")) << result.output;
  // Starting at -1, the status check fails if commandOutput never sets it.
  int status = -1;
  const std::string members =
      commandOutput("zipinfo -1 " + shellQuoted((folder / "Long_fonts.zip").string()), &status);
  EXPECT_EQ(status, 0);
  // zipinfo -1 prints one member name per line; the archive holds only the font, under its full
  // name and without the "files/" folder.
  EXPECT_EQ(members, fontFile + "\n");
}

TEST_F(FileReplacementSession, AFileWithNoWriteBitIsLeftAsItIs) {
  const fs::path folder = home.path() / "work", document = folder / "Kept.aidoc";
  writeDocument(document, {{{"DejaVuSans", "text"}}}, elsewhereRecord(false));
  const struct {
    const char* what;
    fs::path file;
    std::string script;
    std::vector<std::string> alerts;
  } cases[] = {
      {"the preferences file", prefsFile(), "", {}},
      {"an extracted ZIP",
       folder / "Kept_fonts.zip",
       openCommand(document) + kExtractItem,
       {"alert: Typecask was unable to write the file to extract the fonts.\\n\\nFonts were not "
        "extracted."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kept = "{\"kept\": \"as it was\"}";
    // Made read-only (0444), the file must come out with its text and mode unchanged, even when
    // the tests run as root.
    writeFile(c.file, kept);
    ::chmod(c.file.c_str(), 0444);
    const SessionResult result = run(c.script);
    // The preferences case expects no alert; the ZIP case expects the one refusing the extraction.
    EXPECT_EQ(result.linesStartingWith({"alert:"}), c.alerts) << result.output;
    EXPECT_EQ(readFile(c.file), kept);
    EXPECT_EQ(modeOf(c.file), 0444u);
  }
}

}  // namespace
