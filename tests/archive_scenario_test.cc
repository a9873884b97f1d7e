// The font archive end to end: a document using DejaVu Sans, Sans Bold and Serif is archived,
// saved, reopened and extracted, without and with a password, in this process and through the
// panel and the Extract menu item of the real module in the host program; the extracted ZIP is
// checked with unzip, zipinfo and libzip against the installed font files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include "ai_objects.h"
#include "archive/archive_record.h"
#include "archive/extract_archive.h"
#include "base/globals.h"
#include "base/machine_identifier.h"
#include "hdi/core/controls.h"
#include "plugin/plugin.h"
#include "support/documents.h"
#include "support/linked_host.h"
#include "support/session.h"

namespace {

using namespace testing_support;

const char kFontList[] = "Contains fonts:\nDejaVu Sans\nDejaVu Sans Bold\nDejaVu Serif";
const char kSavedAlert[] =
    "alert: Typecask has saved the fonts for this document in the document's folder in a file "
    "named: Poster_fonts.zip";

// One ZIP entry as libzip reports it: its name, its uncompressed bytes, its compression method,
// and the host system and external attributes from its central directory record.
struct Member {
  std::string name;
  std::string bytes;
  uint16_t method = 0;
  uint8_t system = 0;
  uint32_t attributes = 0;
};

std::vector<Member> readZip(const std::filesystem::path& file) {
  std::vector<Member> members;
  int error = 0;
  // ZIP_CHECKCONS makes libzip check the archive's consistency as it opens it, so a damaged
  // archive fails here with libzip's error code; the empty result then also fails the caller's
  // count assertion.
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) {
    ADD_FAILURE() << "libzip cannot open " << file << " (error " << error << ")";
    return members;
  }
  // Starting at -1 keeps the expectation from passing unless the call writes a length of 0.
  int commentLength = -1;
  zip_get_archive_comment(archive, &commentLength, 0);
  EXPECT_EQ(commentLength, 0) << "the archive has a comment";
  // Entries are read in their stored order, and expectZipHoldsTheFonts compares them by index, so
  // the order in which the writer stored them is checked too.
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
    Member member;
    member.name = stat.name;
    member.method = stat.comp_method;
    // When the system is ZIP_OPSYS_UNIX, the high 16 bits of the attributes hold the Unix file
    // mode, which is why the caller compares them against mode << 16.
    zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &member.system,
                                     &member.attributes);
    zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
    // stat.size is the uncompressed size, so the buffer takes the whole decompressed member, and a
    // short read fails the expectation.
    member.bytes.resize(stat.size);
    EXPECT_EQ(zip_fread(entry, member.bytes.data(), stat.size), zip_int64_t(stat.size));
    zip_fclose(entry);
    members.push_back(member);
  }
  zip_close(archive);
  return members;
}

// The ZIP holds the three DejaVu files whole, as unzip, zipinfo and libzip read it.
void expectZipHoldsTheFonts(const std::filesystem::path& zipFile) {
  int status = -1;
  const std::string test = commandOutput("unzip -t " + shellQuoted(zipFile.string()), &status);
  EXPECT_EQ(status, 0) << test;
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;

  // The copies are new files, so each member carries the mode a new file gets here.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The umask can only be read by setting it, so it is set to 0 and then restored. With umask 022,
  // 0666 & ~022 is 0644, so mode is 0100644 and the expected attributes are 0100644 << 16.
  const uint32_t mode = S_IFREG | (0666 & ~mask);
  const std::string listing = commandOutput("zipinfo " + shellQuoted(zipFile.string()));
  const auto members = readZip(zipFile);
  // The names are sorted bytewise: "DejaVuSans-Bold.ttf" comes before "DejaVuSans.ttf" because '-'
  // sorts before '.'.
  const std::vector<std::string> names = {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf",
                                          "DejaVuSerif.ttf"};
  ASSERT_EQ(members.size(), names.size()) << listing;
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(members[i].name, names[i]);
    EXPECT_EQ(members[i].method, ZIP_CM_DEFLATE);
    EXPECT_EQ(members[i].system, ZIP_OPSYS_UNIX);
    EXPECT_EQ(members[i].attributes, mode << 16);
    // substr drops the four characters of ".ttf" to get the font name installedFontFile takes, for
    // example "DejaVuSans-Bold".
    EXPECT_TRUE(members[i].bytes ==
                readFile(installedFontFile(names[i].substr(0, names[i].size() - 4))))
        << "the member differs from the installed font file";
    EXPECT_NE(listing.find(names[i]), std::string::npos) << listing;
  }
  // zipinfo prints the mode as a permission string. For the usual 0644 the whole string is
  // checked; for any other mode only the owner's read and write prefix is.
  EXPECT_NE(listing.find(mode == 0100644 ? "-rw-r--r--" : "-rw-"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" unx "), std::string::npos) << listing;
}

class ArchiveScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two frames use three distinct fonts, DejaVuSans twice, so the archive should hold
    // exactly three files.
    folder = freshFolder("scenario");
    writeDocument(folder / "Poster.aidoc",
                  {{{"DejaVuSans", "Typecask "}, {"DejaVuSans-Bold", "keeps fonts"}},
                   {{"DejaVuSerif", "inside the document."}, {"DejaVuSans", " Again."}}});
    ASSERT_TRUE(app.run("open " + scriptQuoted((folder / "Poster.aidoc").string())));
    // The plug-in reads the password from this field when it archives, so each test sets the
    // field's text before updateSaveAndReopen.
    passwordField = hdi::core::TextField({0, 0}, "", 100, true);
    app.plugin().passwordField = passwordField;
  }

  // Archives, saves, closes and reopens the document, then reads its settings as the
  // document-changed notifier would.
  void updateSaveAndReopen() {
    // mark starts the window that sawSinceMark and linesSinceMark look at, so each check sees only
    // the output after its own mark.
    app.mark();
    app.plugin().updateArchive();
    ASSERT_TRUE(app.sawSinceMark("progress: Copying Font Files..."));
    ASSERT_TRUE(app.run("documents"));
    // The document is reported modified after updateArchive, which shows that the archive went
    // into the document before the save.
    ASSERT_TRUE(app.sawSinceMark("document: 1 Poster.aidoc current modified"));
    ASSERT_TRUE(app.run("save\nclose\nopen " + scriptQuoted((folder / "Poster.aidoc").string())));
    // Reopening the document does not reload the plug-in's settings here, so they are read
    // explicitly.
    app.plugin().readArchiveSettings();
    // Every host reference taken while archiving must have been released by this point; total
    // counts the ones still live.
    EXPECT_EQ(host::liveReferences().total(), 0) << "a host reference was not given back";
  }

  void expectExtractedZipHoldsTheFonts() { expectZipHoldsTheFonts(folder / "Poster_fonts.zip"); }

  LinkedHost app{{.home = HostHome::Process}};
  std::filesystem::path folder;
  hdi::core::TextField passwordField;
};

TEST_F(ArchiveScenario, WithoutPassword) {
  // With no password required, the field's text must not reach the record, whose entry 1 stays an
  // empty string.
  theGlobals.passwordRequired = false;
  passwordField.setText("not stored while no password is required");
  updateSaveAndReopen();

  ASSERT_NE(currentRecord(app.host()), nullptr);
  // The record's entries in order: the password flag, the password, the ZIP (compared by length
  // only), the font list, and the identifier of the computer that wrote it.
  const std::vector<std::string> expected = {
      "boolean:false",
      "string:", "binary:" + std::to_string(zipOfRecord(*currentRecord(app.host())).size()),
      std::string("unicode:") + kFontList, "string:" + qv::machineIdentifier()};
  EXPECT_EQ(describeRecord(*currentRecord(app.host())), expected);
  EXPECT_TRUE(tcask::hasArchive());
  EXPECT_TRUE(app.plugin().archivedHere);
  EXPECT_EQ(app.plugin().archiveTooltip, kFontList);
  EXPECT_FALSE(theGlobals.passwordRequired);

  // The build leaves nothing in the workspace; what it used went to the trash.
  const auto temporary = processHome() / ".cache/typecask-host/temporary";
  // The workspace folder and its ZIP are gone from the temporary folder, and the folder is found
  // in the trash instead.
  EXPECT_FALSE(std::filesystem::exists(temporary / "b41x_tmp"));
  EXPECT_FALSE(std::filesystem::exists(temporary / "b41x_tmp.zip"));
  EXPECT_TRUE(std::filesystem::exists(processHome() / ".local/share/Trash/files/b41x_tmp"));

  app.mark();
  tcask::extractArchive();
  // Extraction gives exactly one line, the saved alert, and the ZIP it writes is byte for byte the
  // one stored in the record.
  EXPECT_EQ(app.linesSinceMark(), std::vector<std::string>{kSavedAlert});
  expectExtractedZipHoldsTheFonts();
  EXPECT_EQ(readFile(folder / "Poster_fonts.zip"), zipOfRecord(*currentRecord(app.host())));
  EXPECT_EQ(host::liveReferences().total(), 0);
}

TEST_F(ArchiveScenario, WithPassword) {
  const std::string password = "Zeichen \xE2\x9C\x93 und Ziffern 42";
  theGlobals.passwordRequired = true;
  passwordField.setText(password);
  updateSaveAndReopen();

  ASSERT_NE(currentRecord(app.host()), nullptr);
  const auto record = describeRecord(*currentRecord(app.host()));
  ASSERT_EQ(record.size(), 5u);
  EXPECT_EQ(record[0], "boolean:true");
  EXPECT_EQ(record[1], "string:" + password);
  EXPECT_TRUE(theGlobals.passwordRequired);
  // Writing the archive also leaves the typed password in the globals, so it is there to be shown.
  EXPECT_EQ(theGlobals.password, password) << "written here, so the password is shown";

  // The wrong passwords are the right one in other letter case, with a trailing space, and empty;
  // each is refused with no ZIP written, so the comparison is exact.
  for (const std::string& wrong :
       {std::string("zeichen \xE2\x9C\x93 und ziffern 42"), password + " ", std::string()}) {
    SCOPED_TRACE(wrong);
    theGlobals.password = wrong;
    app.mark();
    tcask::extractArchive();
    EXPECT_EQ(app.linesSinceMark(), std::vector<std::string>{"alert: The password is incorrect."});
    EXPECT_FALSE(std::filesystem::exists(folder / "Poster_fonts.zip"));
  }

  // With the right password restored, the ZIP that none of the refused attempts wrote is now
  // written.
  theGlobals.password = password;
  app.mark();
  tcask::extractArchive();
  EXPECT_EQ(app.linesSinceMark(), std::vector<std::string>{kSavedAlert});
  expectExtractedZipHoldsTheFonts();
  EXPECT_EQ(host::liveReferences().total(), 0);
}

// The whole story through the real module in the host program: the panel archives the document
// with a password as it is saved, the document is opened again, and the Extract menu item asks
// for the password before it writes the ZIP beside the document.
TEST(ArchiveScenarioSession, PanelSaveReopenAndExtractThroughTheMenu) {
  std::error_code ignored;
  // Without the preferences folder the session starts with default settings, so automatic
  // archiving is off until the panel's "Auto OFF" button is clicked.
  std::filesystem::remove_all(processHome() / ".local/share/Tessery", ignored);
  const auto folder = freshFolder("session scenario");
  const auto poster = folder / "Poster.aidoc";
  writeDocument(poster, {{{"DejaVuSans", "Typecask "}, {"DejaVuSans-Bold", "keeps fonts"}},
                         {{"DejaVuSerif", "inside the document."}, {"DejaVuSans", " Again."}}});
  const std::string password = "Zeichen \xE2\x9C\x93 42";
  // Extract is chosen twice: first it is answered with the password in other letter case, which is
  // refused, then with the password that was typed.
  const std::string extract = "menu \"Type Utilities\" \"Extract Typecask Archive...\"\n";
  const SessionResult result = runSession(
      "option today 2025-03-07\nstart\nmenu \"Tool Palettes\" Typecask\n"
      "open " +
      scriptQuoted(poster.string()) +
      "\n"
      "click Typecask \"Auto OFF\"\n"
      "type Typecask Password: " +
      scriptQuoted(password) +
      "\n"
      "save\nclose\n"
      "open " +
      scriptQuoted(poster.string()) + "\n" + extract +
      "type \"Enter a password\" textfield \"zeichen \xE2\x9C\x93 42\"\n"
      "click \"Enter a password\" OK\n" +
      extract + "type \"Enter a password\" textfield " + scriptQuoted(password) +
      "\n"
      "click \"Enter a password\" OK\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  // Only panel, progress, dialog and alert lines are compared. The two progress lines mean the
  // archive is built twice: once when the password is typed and once before the save.
  const std::vector<std::string> expected = {
      "panel: Typecask shown",
      "progress: Copying Font Files...",  // the password typed: the archive is rebuilt
      "progress: Copying Font Files...",  // automatic archiving before the save
      "dialog: Enter a password",        "alert: The password is incorrect.",
      "dialog: Enter a password",        kSavedAlert,
      "panel: Typecask hidden",
  };
  EXPECT_EQ(result.linesStartingWith({"panel:", "progress:", "dialog:", "alert:"}), expected)
      << result.output;
  // The record is read from the saved file, so what is checked is what the save wrote to disk.
  const auto record = describeRecordInFile(poster);
  ASSERT_EQ(record.size(), 5u);
  EXPECT_EQ(record[0], "boolean:true");
  EXPECT_EQ(record[1], "string:" + password);
  EXPECT_EQ(record[3], std::string("unicode:") + kFontList);
  expectZipHoldsTheFonts(folder / "Poster_fonts.zip");
}

}  // namespace
