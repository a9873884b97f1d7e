// Ten archive updates of a small document with the home trash holding nothing else, against ten
// with many unrelated items in it (20,000 unless told): each update puts its workspace and ZIP in
// the trash and clears their earlier copies, listing the trash's info folder each time. Reports
// the ratio and the bound the README names for it; it passes or fails nothing, and exits
// non-zero only where the updates could not run as meant.
//
//   trash_bench [RUNS] [ITEMS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "plugin/plugin.h"
#include "support/documents.h"
#include "support/linked_host.h"
#include "support/session.h"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

constexpr int kUpdates = 10;
// The bounds on the ratio that the README names, by the number of unrelated items: each
// clean-up lists the info folder, so the cost grows with the trash.
constexpr struct {
  int unrelated;
  double ratio;
} kBounds[] = {{20000, 1.2}, {100000, 1.9}};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double timeUpdates(LinkedHost& app) {
  const auto start = Clock::now();
  for (int i = 0; i < kUpdates; ++i) app.plugin().updateArchive();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Items a person threw away, each with the info file GLib writes for it.
void fillTrash(const std::filesystem::path& trash, const std::filesystem::path& from, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string name = "report " + std::to_string(i) + ".pdf";
    writeFile(trash / "files" / name, "report");
    writeFile(
        trash / "info" / (name + ".trashinfo"),
        "[Trash Info]\nPath=" + (from / name).string() + "\nDeletionDate=2026-01-01T00:00:00\n");
  }
}

long itemsIn(const std::filesystem::path& folder) {
  std::error_code error;
  return std::distance(std::filesystem::directory_iterator(folder, error),
                       std::filesystem::directory_iterator());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int unrelated = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000;
  const auto folder = freshFolder("trash bench");
  std::vector<CatalogueFont> fonts;
  Frame frame;
  for (const char* name : {"DejaVuSans", "DejaVuSerif", "DejaVuSansMono"}) {
    fonts.push_back({name, name, {installedFontFile(name)}, true});
    frame.push_back({name, "text "});
  }
  writeCatalogue(folder / "fonts.json", fonts);
  writeDocument(folder / "Bench.aidoc", {frame});
  const auto trash = processHome() / ".local/share/Trash";

  LinkedHost app{{.start = false, .home = HostHome::Process}};
  std::string error;
  if (!app.start(&error) ||
      !app.run("option fonts " + scriptQuoted((folder / "fonts.json").string()) + "\nopen " +
                   scriptQuoted((folder / "Bench.aidoc").string()),
               &error)) {
    std::fprintf(stderr, "trash_bench: the host did not run: %s\n", error.c_str());
    return 1;
  }

  // The two trashes take turns as the home trash, so that a change in the machine's load
  // falls on both alike.
  const auto fullTrash = trash.parent_path() / "Trash full";
  const auto emptyTrash = trash.parent_path() / "Trash empty";
  fillTrash(fullTrash, folder / "Documents", unrelated);
  std::vector<double> alone, full;
  for (int run = 0; run < runs; ++run) {
    alone.push_back(timeUpdates(app));
    std::filesystem::rename(trash, emptyTrash);
    std::filesystem::rename(fullTrash, trash);
    full.push_back(timeUpdates(app));
    std::filesystem::rename(trash, fullTrash);
    std::filesystem::rename(emptyTrash, trash);
  }
  // Without their copies in the trash the updates never cleared it: that is not what is timed.
  if (itemsIn(trash / "files") != 2 || itemsIn(fullTrash / "files") != unrelated + 2) {
    std::fprintf(stderr, "trash_bench: the updates did not keep one copy each in the trash\n");
    return 1;
  }
  const double ratio = median(full) / median(alone);

  std::printf("%d updates, nothing else in the trash:  %.3f s median over %d runs\n", kUpdates,
              median(alone), runs);
  std::printf("%d updates, %d unrelated items: %.3f s median over %d runs\n", kUpdates, unrelated,
              median(full), runs);
  std::printf("ratio:                                  %.2f", ratio);
  const auto bound = std::find_if(std::begin(kBounds), std::end(kBounds),
                                  [&](const auto& b) { return b.unrelated == unrelated; });
  if (bound == std::end(kBounds))
    std::printf(" (the README names bounds for 20000 and 100000 items)\n");
  else
    std::printf(" (%s the README's bound of %.1f)\n", ratio <= bound->ratio ? "within" : "ABOVE",
                bound->ratio);
  return 0;
}
