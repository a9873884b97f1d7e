// The kit's file helpers: copies that replace and tell a missing source from a failed copy;
// deletion into the user's trash, which keeps one copy of a path, gives way to deleting
// outright where there is no trash, and clears only trashes that are the user's own.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "hdi/core/file_ops.h"
#include "support/documents.h"
#include "support/mounts.h"
#include "support/session.h"

namespace {

using namespace testing_support;
using hdi::core::CopyResult;

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A path as a trash's info file holds it: every byte but letters, digits, "-._~/" as %XX.
std::string escaped(const std::string& path) {
  std::string out;
  for (const unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("-._~/", c)) {
      out += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// The items of a trash folder whose info file names `original` (as GLib writes it: escaped,
// relative to `top` when one is given), each as the name it has in the trash.
std::vector<std::string> trashedCopiesOf(const std::filesystem::path& trash,
                                         const std::string& original) {
  std::vector<std::string> copies;
  if (!std::filesystem::exists(trash / "info")) return copies;
  for (const auto& info : std::filesystem::directory_iterator(trash / "info")) {
    const std::string text = readFile(info.path());
    if (text.find("\nPath=" + escaped(original) + "\n") == std::string::npos) continue;
    const std::string name = info.path().filename().string();
    copies.push_back(name.substr(0, name.size() - std::string(".trashinfo").size()));
  }
  return copies;
}

const std::filesystem::path& homeTrash() {
  static const auto trash = processHome() / ".local/share/Trash";
  return trash;
}

// copyFile run in a child with a mount namespace of its own, in which a file is bound on the
// destination, so the rename into place fails (EBUSY). Empty, with the reason in `refusal`,
// where the machine refuses the namespace or the mount.
std::optional<CopyResult> copyOntoAMountPoint(const std::string& source,
                                              const std::string& destination,
                                              std::string& refusal) {
  enum { kNoNamespace = 100, kNoMount };
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0) ::_exit(kNoNamespace);
    // Private first, so the bind stays in this namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(destination.c_str(), destination.c_str(), nullptr, MS_BIND, nullptr) != 0)
      ::_exit(kNoMount);
    ::_exit(int(hdi::core::copyFile(source, destination)));
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    ADD_FAILURE() << "the child copying onto a mount point did not end normally";
    return std::nullopt;
  }
  switch (WEXITSTATUS(status)) {
    case kNoNamespace:
      refusal = "cannot make a mount namespace here";
      return std::nullopt;
    case kNoMount:
      refusal = "cannot bind a file here";
      return std::nullopt;
    default:
      return CopyResult(WEXITSTATUS(status));
  }
}

TEST(KitCopyFile, CopiesAndReplaces) {
  const auto folder = freshFolder("copy");
  const std::string big(3 * 1024 * 1024 + 17, 'f');
  writeFile(folder / "source.ttf", big);
  writeFile(folder / "old.ttf", "old");
  const auto source = (folder / "source.ttf").string();

  EXPECT_EQ(hdi::core::copyFile(source, (folder / "new.ttf").string()), CopyResult::Copied);
  EXPECT_TRUE(readFile(folder / "new.ttf") == big);
  EXPECT_EQ(hdi::core::copyFile(source, (folder / "old.ttf").string()), CopyResult::Copied);
  EXPECT_TRUE(readFile(folder / "old.ttf") == big);
  EXPECT_EQ(hdi::core::copyFile(source, source), CopyResult::Copied) << "copied onto itself";
  EXPECT_TRUE(readFile(folder / "source.ttf") == big);
}

TEST(KitCopyFile, AMissingSourceIsToldFromAFailedCopy) {
  const auto folder = freshFolder("copy faults");
  writeFile(folder / "source.ttf", std::string(64 * 1024, 's'));
  writeFile(folder / "kept.ttf", "kept");
  std::filesystem::create_directory(folder / "a folder");
  ASSERT_EQ(::mkfifo((folder / "a pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder / "nowhere.ttf", folder / "dangling.ttf");
  const auto kept = (folder / "kept.ttf").string();
  const auto source = (folder / "source.ttf").string();

  const struct {
    const char* what;
    std::string source;
    std::string destination;
    CopyResult result;
    rlim_t sizeLimit = RLIM_INFINITY;
    bool mountedOn = false;  // a file is bound on the destination
  } cases[] = {
      {"no such file", (folder / "missing.ttf").string(), kept, CopyResult::SourceMissing},
      {"a folder", (folder / "a folder").string(), kept, CopyResult::SourceMissing},
      // Opening a pipe for reading waits for a writer: it must never be opened.
      {"a named pipe", (folder / "a pipe").string(), kept, CopyResult::SourceMissing},
      {"a dangling link", (folder / "dangling.ttf").string(), kept, CopyResult::SourceMissing},
      {"below a file", kept + "/x.ttf", kept, CopyResult::SourceMissing},
      {"no destination folder", source, (folder / "no folder" / "x.ttf").string(),
       CopyResult::Failed},
      {"a full disk", source, kept, CopyResult::Failed, 4096},
      {"a file mounted on the destination", source, kept, CopyResult::Failed, RLIM_INFINITY, true},
  };
  std::string refusal;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.mountedOn) {
      const auto result = copyOntoAMountPoint(c.source, c.destination, refusal);
      if (result) {
        EXPECT_EQ(*result, c.result);
      }
      EXPECT_EQ(readFile(kept), "kept");
      continue;
    }
    // Writes past the limit fail, as on a full disk.
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = before;
    limit.rlim_cur = c.sizeLimit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const CopyResult result = hdi::core::copyFile(c.source, c.destination);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(readFile(kept), "kept");
  }
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"a folder", "a pipe", "dangling.ttf",
                                                       "kept.ttf", "source.ttf"}))
      << "no partial copies are left";
  if (!refusal.empty()) GTEST_SKIP() << refusal;
}

TEST(KitDeletePath, MovesToTheUsersTrash) {
  const auto folder = freshFolder("trash");
  writeFile(folder / "b41x_tmp" / "Sans.ttf", "sans");
  writeFile(folder / "lonely file.zip", "zip");

  EXPECT_TRUE(hdi::core::deletePath((folder / "b41x_tmp").string() + "/"));
  EXPECT_TRUE(hdi::core::deletePath((folder / "lonely file.zip").string()));
  EXPECT_TRUE(namesIn(folder).empty());
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(homeTrash() / "files"))
    if (std::filesystem::exists(entry.path() / "Sans.ttf") &&
        readFile(entry.path() / "Sans.ttf") == "sans")
      found = true;
  EXPECT_TRUE(found) << "the folder is in the trash with its contents";
  EXPECT_TRUE(std::filesystem::exists(homeTrash() / "files" / "lonely file.zip"));
  EXPECT_TRUE(std::filesystem::exists(homeTrash() / "info" / "lonely file.zip.trashinfo"));

  EXPECT_FALSE(hdi::core::deletePath((folder / "never there").string()));
}

TEST(KitDeletePath, TheTrashKeepsOnlyTheLatestCopyOfAPath) {
  namespace fs = std::filesystem;
  // The home trash may be the user's own link to a folder of the user's, where GLib trashes too.
  enum class HomeTrash { Folder, Link, RelativeLink };
  const struct {
    const char* what;
    const char* name;
    bool folder;
    HomeTrash homeTrash;
  } cases[] = {
      {"a folder", "b41x_tmp", true, HomeTrash::Folder},
      // GLib names the later copies "b41x_tmp.2.zip" and so on.
      {"a file", "b41x_tmp.zip", false, HomeTrash::Folder},
      // "b41x_tmp.2.fonts.zip": the number goes after the first dot, not the last.
      {"a file of several dots", "b41x_tmp.fonts.zip", false, HomeTrash::Folder},
      {"a folder, through a link to the home trash", "b41x_tmp", true, HomeTrash::Link},
      {"a file, through a link to the home trash", "b41x_tmp.zip", false, HomeTrash::Link},
      // Read from the link's own folder, not from the working folder.
      {"a file, through a relative link to the home trash", "b41x_tmp.zip", false,
       HomeTrash::RelativeLink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto folder = freshFolder("trash again");
    const auto item = folder / c.name;
    const auto sameName = folder / "elsewhere" / c.name;
    const auto away = homeTrash().string() + " away";
    fs::path trash = homeTrash();
    if (c.homeTrash != HomeTrash::Folder) {
      trash = c.homeTrash == HomeTrash::Link ? folder / "linked trash"
                                             : homeTrash().parent_path() / "Trash.real";
      fs::create_directories(homeTrash());
      fs::rename(homeTrash(), away);
      fs::create_directory(trash);
      fs::create_directory_symlink(c.homeTrash == HomeTrash::Link ? trash : fs::path("Trash.real"),
                                   homeTrash());
    }
    const auto put = [&](const fs::path& at, const std::string& content) {
      writeFile(c.folder ? at / "Sans.ttf" : at, content);
    };
    const auto content = [&](const std::string& copy) {
      return readFile(c.folder ? trash / "files" / copy / "Sans.ttf" : trash / "files" / copy);
    };
    // Another item of the same name goes first and keeps the name; info files whose names
    // would name the trash's own folders record the item's path.
    put(sameName, "another item of the same name");
    EXPECT_TRUE(hdi::core::deletePath(sameName.string()));
    for (const char* stray : {".trashinfo", "..trashinfo", "...trashinfo"})
      writeFile(trash / "info" / stray, "[Trash Info]\nPath=" + escaped(item.string()) +
                                            "\nDeletionDate=2026-01-01T00:00:00\n");
    for (const char* text : {"first", "second", "third"}) {
      put(item, text);
      EXPECT_TRUE(hdi::core::deletePath(item.string() + (c.folder ? "/" : "")));
    }

    auto copies = trashedCopiesOf(trash, item.string());
    std::erase_if(copies, [](const std::string& copy) {
      return copy.find_first_not_of('.') == std::string::npos;
    });
    EXPECT_EQ(copies.size(), 1u);
    for (const auto& copy : copies) EXPECT_EQ(content(copy), "third");
    const auto others = trashedCopiesOf(trash, sameName.string());
    EXPECT_EQ(others.size(), 1u) << "a copy of another path is not touched";
    for (const auto& other : others) EXPECT_EQ(content(other), "another item of the same name");
    if (c.homeTrash != HomeTrash::Folder) {
      fs::remove(homeTrash());
      fs::rename(away, homeTrash());
      if (c.homeTrash == HomeTrash::RelativeLink) fs::remove_all(trash);
    }
  }
}

// An info file is opened only where its name is one the trash gives a copy of the item: any other,
// whatever path it records, is another item's, which stays.
TEST(KitDeletePath, InfoFilesNotNamedAsTheItemsCopiesAreNeverOpened) {
  const struct {
    const char* what;
    const char* copy;  // of an item of another name, whose info file records the path deleted
  } cases[] = {
      {"another name", "zz-other"},
      {"the item's name up to its dot, and more", "b41x_tmp_thesis.zip"},
      {"no number after the dot", "b41x_tmp..zip"},
      {"no number, letters after it", "b41x_tmp.7x.zip"},
      {"the number without the rest of the name", "b41x_tmp.7"},
      {"the rest of the name, and more", "b41x_tmp.7.zip.old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto item = freshFolder("other names") / "b41x_tmp.zip";
    const auto other = homeTrash() / "files" / c.copy;
    const auto otherInfo = homeTrash() / "info" / (std::string(c.copy) + ".trashinfo");
    ASSERT_FALSE(std::filesystem::exists(other)) << "the trash holds " << c.copy << " already";
    writeFile(other, "another item");
    writeFile(otherInfo, "[Trash Info]\nPath=" + escaped(item.string()) +
                             "\nDeletionDate=2026-01-01T00:00:00\n");
    for (const char* text : {"first", "second"}) {
      writeFile(item, text);
      EXPECT_TRUE(hdi::core::deletePath(item.string()));
    }

    EXPECT_EQ(readFile(other), "another item");
    EXPECT_TRUE(std::filesystem::exists(otherInfo));
    std::filesystem::remove(other);
    std::filesystem::remove(otherInfo);
    const auto copies = trashedCopiesOf(homeTrash(), item.string());
    ASSERT_EQ(copies.size(), 1u) << "the item's own earlier copy went all the same";
    EXPECT_EQ(readFile(homeTrash() / "files" / copies[0]), "second");
    std::filesystem::remove(homeTrash() / "files" / copies[0]);
    std::filesystem::remove(homeTrash() / "info" / (copies[0] + ".trashinfo"));
  }
}

// Watches a named pipe for a reader. Opening it to write waits until something opens it to read,
// and then lets that reader go on (to the end of the pipe), so a clean-up that opens the pipe
// is seen doing so instead of waiting for a writer for ever.
class PipeWatch {
 public:
  explicit PipeWatch(std::filesystem::path pipe) : pipe_(std::move(pipe)) {
    writer_ = std::thread([this] {
      const int fd = ::open(pipe_.c_str(), O_WRONLY | O_CLOEXEC);
      // Before the close, which is what lets the reader go on.
      opened_ = true;
      if (fd >= 0) ::close(fd);
    });
  }
  PipeWatch(const PipeWatch&) = delete;
  PipeWatch& operator=(const PipeWatch&) = delete;
  ~PipeWatch() { stop(); }

  // Whether anything opened the pipe to read; the watch ends.
  bool stop() {
    const bool opened = opened_;
    if (writer_.joinable()) {
      // A reader of our own lets the writer's open return.
      const int fd = ::open(pipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      writer_.join();
      if (fd >= 0) ::close(fd);
    }
    return opened;
  }

 private:
  std::filesystem::path pipe_;
  std::atomic<bool> opened_ = false;
  std::thread writer_;
};

// An info file whose name could be the item's but that is no regular file is never opened:
// opening a named pipe to read waits for a writer, which would hold up the update for good.
TEST(KitDeletePath, InfoFilesThatAreNotRegularFilesAreNeverOpened) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    bool throughALink;
  } cases[] = {
      {"a named pipe", false},
      {"a link to a named pipe", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto folder = freshFolder("piped info");
    const auto item = folder / "b41x_tmp.zip";
    writeFile(item, "first");
    ASSERT_TRUE(hdi::core::deletePath(item.string()));
    const auto pipe =
        c.throughALink ? folder / "pipe" : homeTrash() / "info/b41x_tmp.7.zip.trashinfo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto link = homeTrash() / "info/b41x_tmp.8.zip.trashinfo";
    if (c.throughALink) fs::create_symlink(pipe, link);
    writeFile(item, "second");
    PipeWatch watch(pipe);

    EXPECT_TRUE(hdi::core::deletePath(item.string()));
    EXPECT_FALSE(watch.stop()) << "the clean-up opened " << pipe;
    fs::remove(pipe);
    fs::remove(link);
    const auto copies = trashedCopiesOf(homeTrash(), item.string());
    ASSERT_EQ(copies.size(), 1u) << "the earlier copy went all the same";
    EXPECT_EQ(readFile(homeTrash() / "files" / copies[0]), "second");
    fs::remove_all(homeTrash() / "files" / copies[0]);
    fs::remove(homeTrash() / "info" / (copies[0] + ".trashinfo"));
  }
}

TEST(KitDeletePath, WhereTheTrashRefusesTheItemIsDeletedOutright) {
  const auto folder = freshFolder("no trash");
  writeFile(folder / "b41x_tmp" / "Sans.ttf", "sans");
  writeFile(folder / "b41x_tmp.zip", "zip");
  // A file where the trash folder should be: GLib cannot make the trash.
  const auto away = homeTrash().string() + " away";
  std::filesystem::create_directories(homeTrash());
  std::filesystem::rename(homeTrash(), away);
  writeFile(homeTrash(), "not a folder");
  const bool folderGone = hdi::core::deletePath((folder / "b41x_tmp").string());
  const bool fileGone = hdi::core::deletePath((folder / "b41x_tmp.zip").string());
  std::filesystem::remove(homeTrash());
  std::filesystem::rename(away, homeTrash());

  EXPECT_TRUE(folderGone);
  EXPECT_TRUE(fileGone);
  EXPECT_TRUE(namesIn(folder).empty());
}

// GLib puts what lies on another mount than the home folder in a trash at that mount's top,
// where the paths are relative to it.
TEST(KitDeletePath, ATrashAtTheTopOfAnotherMountKeepsOnlyTheLatestCopy) {
  const auto folder = freshFolder("other mount");
  const TemporaryMount mount(folder, "ramfs");
  if (!mount.mounted()) GTEST_SKIP() << mount.refusal();
  for (const char* content : {"first", "second"}) {
    writeFile(folder / "cache" / "b41x_tmp.zip", content);
    ASSERT_TRUE(hdi::core::deletePath((folder / "cache" / "b41x_tmp.zip").string()));
  }
  const auto trash = folder / (".Trash-" + std::to_string(::geteuid()));
  const auto copies = trashedCopiesOf(trash, "cache/b41x_tmp.zip");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(readFile(trash / "files" / copies[0]), "second");
}

// Runs `plant` in a child process as the user nobody, in `folder`, which the child may not be
// able to reach by its path. True when the child became nobody and `plant` ran.
bool asAnotherUser(const std::filesystem::path& folder, const std::function<void()>& plant) {
  const pid_t child = ::fork();
  if (child == 0) {
    const bool becameNobody = ::chdir(folder.c_str()) == 0 && ::setgroups(0, nullptr) == 0 &&
                              ::setresgid(65534, 65534, 65534) == 0 &&
                              ::setresuid(65534, 65534, 65534) == 0;
    if (becameNobody) plant();
    ::_exit(becameNobody ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A shared volume (a ramfs open to all, as a shared disk is) holds the user's workspace; a
// trash folder that is not the user's own, or a link in the way, points the clean-up at a
// folder of the user that merely has the names of the workspace's trashed copies. Nothing of it
// may go.
TEST(KitDeletePath, OnlyTrashesThatAreTheUsersOwnAreCleared) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to mount and to act as another user";
  namespace fs = std::filesystem;
  const std::string uid = std::to_string(::geteuid());
  const std::string info = "[Trash Info]\nPath=cache/b41x_tmp\nDeletionDate=2026-01-01T00:00:00\n";
  // The names the trash gives copies of the workspace, so that their info files are opened.
  const std::vector<std::string> copies = {"b41x_tmp", "b41x_tmp.2"};
  const auto plantInfo = [&](const fs::path& trash) {
    for (const auto& copy : copies) writeFile(trash / "info" / (copy + ".trashinfo"), info);
  };
  const auto plantCopies = [&](const fs::path& files) {
    for (const auto& copy : copies) writeFile(files / copy / "thesis.txt", "thesis");
  };
  // Each plants its trash in the shared volume's top, the current folder.
  const struct {
    const char* what;
    bool byAnotherUser;
    std::function<void(const fs::path& folder)> plant;
    // The folder, relative to the test's folder, whose copies of the user's thesis must stay.
    std::string kept;
  } cases[] = {
      {"another user's .Trash-UID, its files a link to the user's projects", true,
       [&](const fs::path& folder) {
         fs::create_directories(".Trash-" + uid + "/info");
         fs::create_directory_symlink(folder / "projects", ".Trash-" + uid + "/files");
         plantInfo(".Trash-" + uid);
       },
       "projects"},
      {"another user's .Trash/UID in a sticky .Trash", true,
       [&](const fs::path& folder) {
         fs::create_directory(".Trash");
         ::chmod(".Trash", 01777);
         fs::create_directories(".Trash/" + uid + "/info");
         fs::create_directory_symlink(folder / "projects", ".Trash/" + uid + "/files");
         plantInfo(".Trash/" + uid);
       },
       "projects"},
      {"another user's link .Trash-UID to a folder of the user", true,
       [&](const fs::path& folder) {
         fs::create_directory_symlink(folder / "mine", ".Trash-" + uid);
       },
       "mine/files"},
      {"the user's .Trash/UID in a .Trash without the sticky bit", false,
       [&](const fs::path&) {
         fs::create_directory(".Trash");
         ::chmod(".Trash", 0777);
         plantCopies(".Trash/" + uid + "/files");
         plantInfo(".Trash/" + uid);
       },
       "shared/.Trash/" + uid + "/files"},
      {"the user's .Trash-UID, its files a link", false,
       [&](const fs::path& folder) {
         fs::create_directories(".Trash-" + uid + "/info");
         fs::create_directory_symlink(folder / "projects", ".Trash-" + uid + "/files");
         plantInfo(".Trash-" + uid);
       },
       "projects"},
      {"the user's .Trash-UID, its info a link", false,
       [&](const fs::path& folder) {
         plantCopies(".Trash-" + uid + "/files");
         fs::create_directory_symlink(folder / "mine/info", ".Trash-" + uid + "/info");
       },
       "shared/.Trash-" + uid + "/files"},
      {"trashed items that are links to the user's folders", false,
       [&](const fs::path& folder) {
         fs::create_directories(".Trash-" + uid + "/files");
         for (const auto& copy : copies)
           fs::create_directory_symlink(folder / "projects" / copy,
                                        ".Trash-" + uid + "/files/" + copy);
         plantInfo(".Trash-" + uid);
       },
       "projects"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto folder = freshFolder("shared volume");
    const TemporaryMount mount(folder / "shared", "ramfs");
    if (!mount.mounted()) GTEST_SKIP() << mount.refusal();
    ::chmod((folder / "shared").c_str(), 01777);
    writeFile(folder / "shared/cache/b41x_tmp/Sans.ttf", "sans");
    plantCopies(folder / "projects");
    // A folder of the user shaped like a trash whose info names the workspace.
    plantCopies(folder / "mine/files");
    plantInfo(folder / "mine");
    if (c.byAnotherUser) {
      ASSERT_TRUE(asAnotherUser(folder / "shared", [&] { c.plant(folder); }));
    } else {
      const auto back = fs::current_path();
      fs::current_path(folder / "shared");
      c.plant(folder);
      fs::current_path(back);
    }

    EXPECT_TRUE(hdi::core::deletePath((folder / "shared/cache/b41x_tmp").string()));
    EXPECT_FALSE(fs::exists(folder / "shared/cache/b41x_tmp"));
    for (const auto& copy : copies)
      EXPECT_EQ(readFile(folder / c.kept / copy / "thesis.txt"), "thesis") << copy;
  }
}

// The home trash is looked in only when it is a folder of the user's, or the user's own link to
// one.
TEST(KitDeletePath, AHomeTrashThatIsNotTheUsersOwnIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files to another user";
  namespace fs = std::filesystem;
  // Each plants the home trash, given a folder of the user's shaped like a trash, "mine".
  const struct {
    const char* what;
    std::function<void(const fs::path& folder)> plant;
    fs::path kept;  // relative to the folder, or absolute
  } cases[] = {
      {"another user's link to a folder of the user",
       [](const fs::path& folder) {
         fs::create_directory_symlink(folder / "mine", homeTrash());
         ::lchown(homeTrash().c_str(), 65534, 65534);
       },
       "mine/files/b41x_tmp_thesis/thesis.txt"},
      {"the user's link to a folder of another user",
       [](const fs::path& folder) {
         fs::copy(folder / "mine", folder / "theirs", fs::copy_options::recursive);
         ::chown((folder / "theirs").c_str(), 65534, 65534);
         fs::create_directory_symlink(folder / "theirs", homeTrash());
       },
       "theirs/files/b41x_tmp_thesis/thesis.txt"},
      {"the user's link to another user's link to a folder of the user",
       [](const fs::path& folder) {
         fs::create_directory_symlink(folder / "mine", folder / "their link");
         ::lchown((folder / "their link").c_str(), 65534, 65534);
         fs::create_directory_symlink(folder / "their link", homeTrash());
       },
       "mine/files/b41x_tmp_thesis/thesis.txt"},
      {"a folder of another user",
       [](const fs::path& folder) {
         fs::copy(folder / "mine", homeTrash(), fs::copy_options::recursive);
         ::chown(homeTrash().c_str(), 65534, 65534);
       },
       homeTrash() / "files/b41x_tmp_thesis/thesis.txt"},
  };
  fs::create_directories(homeTrash());
  const auto away = homeTrash().string() + " away";
  fs::rename(homeTrash(), away);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto folder = freshFolder("home trash");
    const auto workspace = folder / "cache/b41x_tmp";
    writeFile(folder / "mine/files/b41x_tmp_thesis/thesis.txt", "thesis");
    writeFile(folder / "mine/info/b41x_tmp_thesis.trashinfo",
              "[Trash Info]\nPath=" + escaped(workspace.string()) +
                  "\nDeletionDate=2026-01-01T00:00:00\n");
    writeFile(workspace / "Sans.ttf", "sans");
    c.plant(folder);
    hdi::core::deletePath(workspace.string());
    EXPECT_FALSE(fs::exists(workspace));
    EXPECT_EQ(readFile(folder / c.kept), "thesis");
    fs::remove_all(homeTrash());
  }
  fs::rename(away, homeTrash());
}

// Every path under `folder`, links not followed.
std::set<std::string> pathsUnder(const std::filesystem::path& folder) {
  std::set<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    paths.insert(entry.path().string());
  return paths;
}

// A folder laid out as a trash, given to another user where `owner` is not the user.
void makeTrashFolder(const std::filesystem::path& folder, uid_t owner = ::geteuid()) {
  std::filesystem::create_directories(folder / "files");
  std::filesystem::create_directories(folder / "info");
  for (const auto& part : {folder, folder / "files", folder / "info"})
    ::chown(part.c_str(), owner, owner);
}

// GLib picks the trash (the home trash for what lies on the home folder's file system, else one
// at the top of the item's mount) and would follow links in it; the item goes there only where
// that trash is one the clean-up looks in, so one copy stays. Anywhere else it is deleted
// outright, and nothing lands anywhere.
TEST(KitDeletePath, AnItemGoesOnlyToATrashThatIsTheUsersOwn) {
  namespace fs = std::filesystem;
  const uid_t nobody = 65534;
  const std::string uid = std::to_string(::geteuid());
  enum class Lies { InHome, OnAMount };
  const struct {
    const char* what;
    Lies lies;  // beside the home trash, or on a ramfs of its own (at "top")
    bool needsRoot;
    std::function<void(const fs::path& folder, const fs::path& top)> plant;
    // Where one copy of each item stays (relative to the test's folder, or absolute); none where
    // they are deleted outright.
    fs::path trash;
  } cases[] = {
      {"the home trash another user's link to a folder of theirs",
       Lies::InHome,
       true,
       [&](const fs::path& folder, const fs::path&) {
         makeTrashFolder(folder / "theirs", nobody);
         fs::create_directory_symlink(folder / "theirs", homeTrash());
         ::lchown(homeTrash().c_str(), nobody, nobody);
       },
       {}},
      {"the home trash the user's link to a folder of another user's",
       Lies::InHome,
       true,
       [&](const fs::path& folder, const fs::path&) {
         makeTrashFolder(folder / "theirs", nobody);
         fs::create_directory_symlink(folder / "theirs", homeTrash());
       },
       {}},
      {"the home trash a folder of another user's",
       Lies::InHome,
       true,
       [&](const fs::path&, const fs::path&) { makeTrashFolder(homeTrash(), nobody); },
       {}},
      {"the home trash the user's, its files a link",
       Lies::InHome,
       false,
       [&](const fs::path& folder, const fs::path&) {
         fs::create_directories(homeTrash() / "info");
         fs::create_directories(folder / "elsewhere");
         fs::create_directory_symlink(folder / "elsewhere", homeTrash() / "files");
       },
       {}},
      // GLib makes it, with the folders above it, as the user.
      {"no home trash yet", Lies::InHome, false, [](const fs::path&, const fs::path&) {},
       homeTrash()},
      {".Trash-UID the user's, its files a link on the same mount",
       Lies::OnAMount,
       true,
       [&](const fs::path&, const fs::path& top) {
         fs::create_directories(top / (".Trash-" + uid) / "info");
         makeTrashFolder(top / "theirs", nobody);
         fs::create_directory_symlink(top / "theirs/files", top / (".Trash-" + uid) / "files");
       },
       {}},
      {".Trash-UID the user's, its info a link",
       Lies::OnAMount,
       true,
       [&](const fs::path& folder, const fs::path& top) {
         fs::create_directories(top / (".Trash-" + uid) / "files");
         fs::create_directories(folder / "elsewhere");
         fs::create_directory_symlink(folder / "elsewhere", top / (".Trash-" + uid) / "info");
       },
       {}},
      // GLib takes .Trash/UID and never looks at .Trash-UID.
      {"a sticky .Trash, the user's folder in it with its files a link",
       Lies::OnAMount,
       true,
       [&](const fs::path&, const fs::path& top) {
         fs::create_directories(top / ".Trash" / uid / "info");
         ::chmod((top / ".Trash").c_str(), 01777);
         makeTrashFolder(top / "theirs", nobody);
         fs::create_directory_symlink(top / "theirs/files", top / ".Trash" / uid / "files");
         makeTrashFolder(top / (".Trash-" + uid));
       },
       {}},
      // GLib makes .Trash/UID; .Trash-UID, which the clean-up would refuse, is not taken.
      {"a sticky .Trash without the user's folder yet", Lies::OnAMount, true,
       [&](const fs::path&, const fs::path& top) {
         fs::create_directory(top / ".Trash");
         ::chmod((top / ".Trash").c_str(), 01777);
         fs::create_directories(top / (".Trash-" + uid) / "info");
         makeTrashFolder(top / "theirs", nobody);
         fs::create_directory_symlink(top / "theirs/files", top / (".Trash-" + uid) / "files");
       },
       fs::path("shared/.Trash") / uid},
      {"a sticky .Trash, the user's folder in it another user's", Lies::OnAMount, true,
       [&](const fs::path&, const fs::path& top) {
         fs::create_directory(top / ".Trash");
         ::chmod((top / ".Trash").c_str(), 01777);
         makeTrashFolder(top / ".Trash" / uid, nobody);
       },
       "shared/.Trash-" + uid},
  };
  fs::create_directories(homeTrash());
  const auto away = homeTrash().string() + " away";
  fs::rename(homeTrash(), away);
  std::string skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) {
      skipped = "needs root, to mount and to give files to another user";
      continue;
    }
    const auto folder = freshFolder("whose trash");
    const auto top = folder / "shared";
    std::optional<TemporaryMount> mount;
    if (c.lies == Lies::OnAMount) {
      mount.emplace(top, "ramfs");
      if (!mount->mounted()) {
        skipped = mount->refusal();
        continue;
      }
    }
    const auto items = c.lies == Lies::OnAMount ? top / "cache" : folder / "cache";
    fs::create_directories(items);
    c.plant(folder, top);
    const auto before = pathsUnder(processHome());
    for (const char* text : {"first", "second", "third"}) {
      writeFile(items / "b41x_tmp/Sans.ttf", text);
      writeFile(items / "b41x_tmp.zip", text);
      EXPECT_TRUE(hdi::core::deletePath((items / "b41x_tmp").string()));
      EXPECT_TRUE(hdi::core::deletePath((items / "b41x_tmp.zip").string()));
    }

    EXPECT_TRUE(fs::is_empty(items));
    const auto trash = c.trash.empty() ? fs::path() : folder / c.trash;
    std::vector<std::string> landed;
    for (const auto& path : pathsUnder(processHome()))
      if (!before.contains(path) &&
          (trash.empty() || (path != trash.string() && !path.starts_with(trash.string() + "/"))))
        landed.push_back(path);
    EXPECT_EQ(landed, std::vector<std::string>{}) << "nothing lands outside the trash taken";
    if (!trash.empty()) {
      // Paths at the top of a mount are recorded relative to it.
      const auto recorded = c.lies == Lies::OnAMount ? fs::path("cache") : items;
      const auto folderCopies = trashedCopiesOf(trash, (recorded / "b41x_tmp").string());
      const auto zipCopies = trashedCopiesOf(trash, (recorded / "b41x_tmp.zip").string());
      EXPECT_EQ(folderCopies.size(), 1u);
      EXPECT_EQ(zipCopies.size(), 1u);
      for (const auto& copy : folderCopies)
        EXPECT_EQ(readFile(trash / "files" / copy / "Sans.ttf"), "third");
      for (const auto& copy : zipCopies) EXPECT_EQ(readFile(trash / "files" / copy), "third");
    }
    fs::remove_all(homeTrash());
  }
  fs::rename(away, homeTrash());
  if (!skipped.empty()) GTEST_SKIP() << "some rows did not run: " << skipped;
}

}  // namespace
