// The ZIP builder: member names, attributes, level 6 deflate, and what it leaves on failure.
#include "archive/zip_file_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <random>

#include "support/documents.h"
#include "support/session.h"

namespace {

using namespace testing_support;
using tcask::writeZipFile;

// One member as read back: libzip supplies the external attributes, the compression method and the
// compressed size, and the bytes are the uncompressed contents.
struct Member {
  std::string name;
  uint32_t attributes = 0;
  uint16_t method = 0;
  uint64_t compressedSize = 0;
  std::string bytes;
};

// The members of a ZIP, read with a consistency check of its central directory.
std::vector<Member> membersOf(const std::filesystem::path& file, bool* opened = nullptr) {
  std::vector<Member> members;
  int error = 0;
  // ZIP_CHECKCONS makes libzip refuse an archive whose central directory is inconsistent, so an
  // unfinished file also yields a null handle. The caller learns of a failed open through
  // `opened`, since an empty vector cannot tell it from a ZIP of no members.
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (opened) *opened = archive != nullptr;
  if (!archive) return members;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
    Member member{stat.name, 0, stat.comp_method, stat.comp_size, std::string(stat.size, '\0')};
    uint8_t system = 0;
    zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &member.attributes);
    zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
    zip_fread(entry, member.bytes.data(), stat.size);
    zip_fclose(entry);
    members.push_back(member);
  }
  zip_close(archive);
  return members;
}

// The size of the bytes deflated by zlib at `level` as raw deflate, with the memory level
// libzip gives its compressor.
uint64_t deflatedSize(const std::string& bytes, int level) {
  z_stream stream{};
  // A negative window size gives raw deflate with no zlib header or trailer, so total_out can be
  // compared with a member's compressed size.
  deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
  // deflateBound leaves room for the whole output, so the single Z_FINISH call below completes the
  // stream.
  std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = uInt(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  const uint64_t size = stream.total_out;
  deflateEnd(&stream);
  return size;
}

// Text that compresses differently at different levels.
std::string sampleText(size_t size, unsigned seed) {
  // A fixed seed gives the same text on every run, because the standard fully specifies
  // std::mt19937's sequence.
  std::mt19937 random(seed);
  const char* words[] = {"glyph ", "kerning ", "ligature ", "serif ", "ascender ", "x-height "};
  std::string text;
  while (text.size() < size) text += words[random() % 6] + std::to_string(random() % 500);
  return text;
}

TEST(ZipMemberName, LastComponentAfterAnOptionalDrive) {
  // "mixed\\and/Sans.ttf" + 10 points just past the slash, so the expected name is "Sans.ttf":
  // either separator splits. A digit before a colon is not taken as a drive. A trailing separator
  // gives "" for "Fonts/", but "///" and "C:\\" keep one separator.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Fonts\\Sans.ttf", "Sans.ttf"},
      {"Fonts/Sans.ttf", "Sans.ttf"},
      {"D:Sans.ttf", "Sans.ttf"},
      {"/usr/share/fonts/a b.otf", "a b.otf"},
      {"Sans.ttf", "Sans.ttf"},
      {"mixed\\and/Sans.ttf", "mixed\\and/Sans.ttf" + 10},
      {"///", "/"},
      {"C:\\", "\\"},
      {"Fonts/", ""},
      {"1:Sans.ttf", "1:Sans.ttf"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(tcask::zipMemberName(path), name) << path;
}

TEST(ZipExternalAttributes, ModeAboveReadOnlyBit) {
  // The mode goes into the high 16 bits: 0100666 octal is 0x81B6, giving 0x81B60000. Bit 0 is set
  // in exactly the cases here whose mode lacks the owner's write bit, 0444 and 0400.
  EXPECT_EQ(tcask::zipExternalAttributes(0100666), 0x81B60000u);
  EXPECT_EQ(tcask::zipExternalAttributes(0100444), 0x81240001u);
  EXPECT_EQ(tcask::zipExternalAttributes(0100644), 0x81A40000u);
  EXPECT_EQ(tcask::zipExternalAttributes(0100400), 0x81000001u);
}

class ZipFileBuilder : public ::testing::Test {
 protected:
  // chmod is not subject to the umask, so the file ends with exactly `mode`, which the attribute
  // expectations rely on.
  std::string file(const std::string& name, const std::string& bytes, mode_t mode = 0666) {
    const auto path = folder / name;
    writeFile(path, bytes);
    ::chmod(path.c_str(), mode);
    return path.string();
  }

  std::filesystem::path folder = freshFolder("zip");
  std::filesystem::path zip = folder / "out.zip";
};

TEST_F(ZipFileBuilder, MembersAreDeflatedAtLevelSixWithTheirFilesModes) {
  const std::string a = sampleText(200000, 1), b = sampleText(150000, 2), c = sampleText(5000, 3);
  const std::string paths[] = {file("A.ttf", a, 0666), file("B.otf", b, 0444),
                               file("C.ttf", c, 0644)};
  const char* list[] = {paths[0].c_str(), paths[1].c_str(), paths[2].c_str()};
  ASSERT_EQ(writeZipFile(zip.c_str(), list, 3), 0);

  const auto members = membersOf(zip);
  ASSERT_EQ(members.size(), 3u);
  const std::string* contents[] = {&a, &b, &c};
  const uint32_t attributes[] = {0x81B60000u, 0x81240001u, 0x81A40000u};
  const char* names[] = {"A.ttf", "B.otf", "C.ttf"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(members[i].name, names[i]);
    EXPECT_EQ(members[i].attributes, attributes[i]);
    EXPECT_EQ(members[i].method, ZIP_CM_DEFLATE);
    EXPECT_TRUE(members[i].bytes == *contents[i]);
    EXPECT_EQ(members[i].compressedSize, deflatedSize(*contents[i], 6));
  }
  // Without these guards the size check would prove nothing: if level 6 gave the same size as 9 or
  // 1 for this sample, a builder using another level would pass.
  ASSERT_NE(deflatedSize(a, 6), deflatedSize(a, 9)) << "the sample cannot tell the levels apart";
  ASSERT_NE(deflatedSize(a, 6), deflatedSize(a, 1));
}

TEST_F(ZipFileBuilder, NoFilesGiveAValidEmptyZip) {
  ASSERT_EQ(writeZipFile(zip.c_str(), nullptr, 0), 0);
  bool opened = false;
  EXPECT_TRUE(membersOf(zip, &opened).empty());
  EXPECT_TRUE(opened);
  // 22 bytes is the size of the end-of-central-directory record with an empty comment, so nothing
  // else was written.
  EXPECT_EQ(std::filesystem::file_size(zip), 22u) << "only the end record";
}

TEST_F(ZipFileBuilder, StopsAtTheFirstFileThatCannotBeAddedAndCompletesTheZip) {
  const std::string first = file("First.ttf", "first font"),
                    third = file("Third.ttf", "third font");
  const std::string missing = (folder / "Missing.ttf").string();
  const std::string directory = (folder / "Folder.ttf").string();
  std::filesystem::create_directory(directory);
  // A missing file and a directory both fail as members. The builder returns -1 but still
  // completes the archive, which opens with the first member and without Third, which came after
  // the failure. A null entry stops it the same way.
  for (const std::string& bad : {missing, directory}) {
    SCOPED_TRACE(bad);
    const char* list[] = {first.c_str(), bad.c_str(), third.c_str()};
    EXPECT_EQ(writeZipFile(zip.c_str(), list, 3), -1);
    bool opened = false;
    const auto members = membersOf(zip, &opened);
    EXPECT_TRUE(opened) << "the central directory is complete";
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].name, "First.ttf");
  }
  const char* nullInList[] = {first.c_str(), nullptr};
  EXPECT_EQ(writeZipFile(zip.c_str(), nullInList, 2), -1);
  EXPECT_EQ(membersOf(zip).size(), 1u);

  // When the very first file fails, the result is still a complete ZIP with no members.
  const char* badFirst[] = {missing.c_str(), first.c_str()};
  EXPECT_EQ(writeZipFile(zip.c_str(), badFirst, 2), -1);
  bool opened = false;
  EXPECT_TRUE(membersOf(zip, &opened).empty());
  EXPECT_TRUE(opened) << "a ZIP of no members";
}

TEST_F(ZipFileBuilder, ReplacesAnExistingFile) {
  // The 100000-byte file is there beforehand; a result under 1000 bytes shows it was truncated,
  // not kept or appended to.
  writeFile(zip, std::string(100000, 'x'));
  const std::string font = file("Sans.ttf", "sans");
  const char* list[] = {font.c_str()};
  ASSERT_EQ(writeZipFile(zip.c_str(), list, 1), 0);
  const auto members = membersOf(zip);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].bytes, "sans");
  EXPECT_LT(std::filesystem::file_size(zip), 1000u);
}

TEST_F(ZipFileBuilder, RefusesAPlaceItCannotWrite) {
  const std::string font = file("Sans.ttf", "sans");
  const char* list[] = {font.c_str()};
  // A null path, an empty path and a path under a missing folder each give -1, and the folder is
  // not created.
  EXPECT_EQ(writeZipFile(nullptr, list, 1), -1);
  EXPECT_EQ(writeZipFile("", list, 1), -1);
  const auto nowhere = folder / "no such folder" / "out.zip";
  EXPECT_EQ(writeZipFile(nowhere.c_str(), list, 1), -1);
  EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

TEST_F(ZipFileBuilder, UnzipAgrees) {
  const std::string font = file("Serif.ttf", sampleText(30000, 9));
  const char* list[] = {font.c_str()};
  ASSERT_EQ(writeZipFile(zip.c_str(), list, 1), 0);
  int status = -1;
  // unzip -t decompresses each member and checks it against its stored CRC; a nonzero status means
  // it found a fault.
  const std::string output = commandOutput("unzip -t " + shellQuoted(zip.string()), &status);
  EXPECT_EQ(status, 0) << output;
  const std::string verbose = commandOutput("zipinfo -v " + shellQuoted(zip.string()));
  // zipinfo prints the deflation sub-type recorded in the member's header flags. The test requires
  // that line to contain "normal" and the archive to carry no comment.
  const size_t subtype = verbose.find("compression sub-type (deflation):");
  ASSERT_NE(subtype, std::string::npos) << verbose;
  EXPECT_EQ(verbose.substr(subtype, verbose.find('\n', subtype) - subtype).find("normal") !=
                std::string::npos,
            true)
      << verbose;
  EXPECT_NE(verbose.find("There is no zipfile comment."), std::string::npos) << verbose;
}

}  // namespace
