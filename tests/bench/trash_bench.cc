// Ten archive updates of a small document with the home trash holding nothing else, against ten
// with 20,000 unrelated items in it: each update puts its workspace and ZIP in the trash and
// clears their earlier copies, which must not cost more as the trash fills.
//
//   trash_bench [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "plugin/plugin.h"
#include "support/documents.h"
#include "support/linked_host.h"
#include "support/session.h"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

constexpr int kUpdates = 10;
constexpr int kUnrelatedItems = 20000;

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
void fillTrash(const std::filesystem::path& trash, const std::filesystem::path& from) {
  for (int i = 0; i < kUnrelatedItems; ++i) {
    const std::string name = "report " + std::to_string(i) + ".pdf";
    writeFile(trash / "files" / name, "report");
    writeFile(
        trash / "info" / (name + ".trashinfo"),
        "[Trash Info]\nPath=" + (from / name).string() + "\nDeletionDate=2026-01-01T00:00:00\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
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

  LinkedHost app{{.home = HostHome::Process}};
  app.run("option fonts " + scriptQuoted((folder / "fonts.json").string()) + "\nopen " +
          scriptQuoted((folder / "Bench.aidoc").string()));

  std::vector<double> alone, full;
  for (int run = 0; run < runs; ++run) alone.push_back(timeUpdates(app));
  fillTrash(trash, folder / "Documents");
  for (int run = 0; run < runs; ++run) full.push_back(timeUpdates(app));
  // The updates kept one copy each of their workspace and ZIP.
  const auto items = std::distance(std::filesystem::directory_iterator(trash / "files"),
                                   std::filesystem::directory_iterator());

  std::printf("%d updates, nothing else in the trash:  %.3f s median over %d runs\n", kUpdates,
              median(alone), runs);
  std::printf("%d updates, %d unrelated items: %.3f s median over %d runs\n", kUpdates,
              kUnrelatedItems, median(full), runs);
  std::printf("ratio:                                  %.2f (target at most 1.5)\n",
              median(full) / median(alone));
  std::printf("items in the trash after:               %ld (expected %d)\n", long(items),
              kUnrelatedItems + 2);
  return items == kUnrelatedItems + 2 ? 0 : 1;
}
