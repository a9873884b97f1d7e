// Updating the archive of a document whose fonts are 100 files of about 30 MB in all, against
// `zip -6 -j -q` of the same files; the peak memory of the update above the host's footprint
// before it; and the cost of asking whether a document holding that archive has one.
//
//   archive_bench [RUNS]
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

#include "archive/archive_record.h"
#include "base/globals.h"
#include "plugin/plugin.h"
#include "support/documents.h"
#include "support/linked_host.h"
#include "support/session.h"

extern char** environ;

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 100;
constexpr size_t kFileSize = 300 * 1024;

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKilobytes(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

// Starts the peak figure again from the present footprint.
void resetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Font-like files: stretches of the installed DejaVu fonts, each with its own random bytes.
std::vector<std::string> makeFontFiles(const std::filesystem::path& folder) {
  std::string pool;
  for (const char* name : {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSerif", "DejaVuSansMono",
                           "DejaVuSerif-Bold", "DejaVuSans-Oblique"})
    pool += readFile(installedFontFile(name));
  std::mt19937 random(7);
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    std::string bytes;
    size_t offset = (size_t(i) * 97 * 1024) % pool.size();
    while (bytes.size() < kFileSize) {
      const size_t take = std::min(kFileSize - bytes.size(), pool.size() - offset);
      bytes.append(pool, offset, take);
      offset = 0;
    }
    for (size_t j = 0; j < 4096; ++j) bytes[j] = char(random());
    char name[32];
    std::snprintf(name, sizeof name, "BenchFont%03d.ttf", i);
    writeFile(folder / name, bytes);
    files.push_back((folder / name).string());
  }
  return files;
}

double seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The time of one run of a program, found on the PATH, with the files after its arguments.
double timeCommand(std::vector<std::string> words, const std::vector<std::string>& files) {
  words.insert(words.end(), files.begin(), files.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t child = 0;
  int status = -1;
  if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
    ::waitpid(child, &status, 0);
  const double elapsed = seconds(Clock::now() - start);
  if (status != 0) std::fprintf(stderr, "%s failed\n", argv[0]);
  return elapsed;
}

double timeZip(const std::vector<std::string>& files, const std::filesystem::path& zip) {
  std::filesystem::remove(zip);
  return timeCommand({"zip", "-6", "-j", "-q", zip.string()}, files);
}

// Copying the files is the floor: the update copies them too before it compresses them.
double timeCopy(const std::vector<std::string>& files, const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::vector<std::string> words = {"cp", "-f", "-t", folder.string()};
  return timeCommand(words, files);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const auto folder = freshFolder("bench");
  const auto files = makeFontFiles(folder / "fonts");
  size_t total = 0;
  std::vector<CatalogueFont> fonts;
  std::vector<Frame> frames;
  for (int i = 0; i < kFiles; ++i) {
    total += std::filesystem::file_size(files[size_t(i)]);
    const std::string name = "BenchFont" + std::to_string(i);
    fonts.push_back({name, "Bench Font " + std::to_string(i), {files[size_t(i)]}, true});
    frames.push_back({{name, "text"}});
  }
  writeCatalogue(folder / "fonts.json", fonts);
  writeDocument(folder / "Bench.aidoc", frames);

  LinkedHost app{{.home = HostHome::Process}};
  app.run("option fonts " + scriptQuoted((folder / "fonts.json").string()) + "\nopen " +
          scriptQuoted((folder / "Bench.aidoc").string()));

  std::vector<double> updates, zips, copies;
  long idle = 0, peak = 0;
  for (int run = 0; run < runs; ++run) {
    idle = statusKilobytes("VmRSS");
    resetPeak();
    const auto start = Clock::now();
    app.plugin().updateArchive();
    updates.push_back(seconds(Clock::now() - start));
    peak = std::max(peak, statusKilobytes("VmHWM") - idle);
    zips.push_back(timeZip(files, folder / "zip.zip"));
    copies.push_back(timeCopy(files, folder / "copies"));
  }
  const size_t archiveSize = zipOfRecord(*currentRecord(app.host())).size();
  const auto zipSize = std::filesystem::file_size(folder / "zip.zip");

  constexpr int kAsks = 200000;
  bool held = true;
  const auto start = Clock::now();
  for (int i = 0; i < kAsks; ++i) held = tcask::hasArchive() && held;
  const double askNanoseconds = seconds(Clock::now() - start) / kAsks * 1e9;

  std::printf("font files:               %d, %.1f MB\n", kFiles, double(total) / 1e6);
  std::printf("archive (entry 2):        %.1f MB; zip -6 gives %.1f MB\n",
              double(archiveSize) / 1e6, double(zipSize) / 1e6);
  std::printf("updateArchive, median:    %.3f s over %d runs\n", median(updates), runs);
  std::printf("zip -6 -j -q, median:     %.3f s over %d runs\n", median(zips), runs);
  std::printf("cp of the files, median:  %.3f s over %d runs\n", median(copies), runs);
  std::printf("ratio to zip:             %.2f (target at most 1.5)\n",
              median(updates) / median(zips));
  std::printf("ratio to cp:              %.2f\n", median(updates) / median(copies));
  std::printf("peak memory above idle:   %.1f MB = %.2f x the archive (target under 3)\n",
              double(peak) / 1024, double(peak) * 1024 / double(archiveSize));
  std::printf("hasArchive:               %.0f ns per call (%s)\n", askNanoseconds,
              held ? "archive found" : "NO ARCHIVE");
  return held ? 0 : 1;
}
