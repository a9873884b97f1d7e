// The kit's file helpers: copies that replace, deletion into the user's trash.
#include <gtest/gtest.h>

#include "hdi/core/file_ops.h"
#include "support/documents.h"
#include "support/session.h"

namespace {

using namespace testing_support;

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(KitCopyFile, CopiesAndReplaces) {
  const auto folder = freshFolder("copy");
  const std::string big(3 * 1024 * 1024 + 17, 'f');
  writeFile(folder / "source.ttf", big);
  writeFile(folder / "old.ttf", "old");
  const auto source = (folder / "source.ttf").string();

  EXPECT_TRUE(hdi::core::copyFile(source, (folder / "new.ttf").string()));
  EXPECT_TRUE(readFile(folder / "new.ttf") == big);
  EXPECT_TRUE(hdi::core::copyFile(source, (folder / "old.ttf").string()));
  EXPECT_TRUE(readFile(folder / "old.ttf") == big);
  EXPECT_TRUE(hdi::core::copyFile(source, source)) << "a file copied onto itself";
  EXPECT_TRUE(readFile(folder / "source.ttf") == big);

  writeFile(folder / "kept.ttf", "kept");
  std::filesystem::create_directory(folder / "a folder");
  for (const auto& bad : {folder / "missing.ttf", folder / "a folder"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(hdi::core::copyFile(bad.string(), (folder / "kept.ttf").string()));
    EXPECT_EQ(readFile(folder / "kept.ttf"), "kept");
  }
  EXPECT_FALSE(hdi::core::copyFile(source, (folder / "no folder" / "x.ttf").string()));
  EXPECT_EQ(namesIn(folder),
            (std::vector<std::string>{"a folder", "kept.ttf", "new.ttf", "old.ttf", "source.ttf"}))
      << "no partial copies are left";
}

TEST(KitDeletePath, MovesToTheUsersTrash) {
  const auto folder = freshFolder("trash");
  writeFile(folder / "b41x_tmp" / "Sans.ttf", "sans");
  writeFile(folder / "lonely file.zip", "zip");
  const auto trash = processHome() / ".local/share/Trash";

  EXPECT_TRUE(hdi::core::deletePath((folder / "b41x_tmp").string() + "/"));
  EXPECT_TRUE(hdi::core::deletePath((folder / "lonely file.zip").string()));
  EXPECT_TRUE(namesIn(folder).empty());
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(trash / "files"))
    if (std::filesystem::exists(entry.path() / "Sans.ttf") &&
        readFile(entry.path() / "Sans.ttf") == "sans")
      found = true;
  EXPECT_TRUE(found) << "the folder is in the trash with its contents";
  EXPECT_TRUE(std::filesystem::exists(trash / "files" / "lonely file.zip"));
  EXPECT_TRUE(std::filesystem::exists(trash / "info" / "lonely file.zip.trashinfo"));

  EXPECT_FALSE(hdi::core::deletePath((folder / "never there").string()));
}

}  // namespace
