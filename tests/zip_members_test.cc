// Reading the members of a ZIP held in memory: name, CRC-32 and size of each, and no answer
// for bytes that are not a whole ZIP.
#include "archive/zip_members.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "archive/zip_file_builder.h"
#include "support/documents.h"
#include "support/session.h"

namespace {

using namespace testing_support;
using tcask::writeZipFile;

TEST(ZipMembers, ReadFromMemory) {
  const auto folder = freshFolder("zip-members");
  writeFile(folder / "Font.ttf", "outline");
  const std::string zip = (folder / "fonts.zip").string();
  const std::string font = (folder / "Font.ttf").string();
  const char* paths[] = {font.c_str()};
  ASSERT_EQ(writeZipFile(zip.c_str(), paths, 1), 0);
  const std::string bytes = readFile(zip);
  const auto members = tcask::readZipMembers(bytes.data(), bytes.size());
  ASSERT_TRUE(members);
  ASSERT_EQ(members->size(), 1u);
  EXPECT_EQ((*members)[0].name, "Font.ttf");
  EXPECT_EQ((*members)[0].size, 7u);
  EXPECT_EQ((*members)[0].crc, crc32(0, reinterpret_cast<const Bytef*>("outline"), 7));
  EXPECT_FALSE(tcask::readZipMembers(bytes.data(), bytes.size() - 1)) << "a cut ZIP";
  EXPECT_FALSE(tcask::readZipMembers("not a zip", 9));
}

}  // namespace
