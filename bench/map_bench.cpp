// Mapping folders of programs: copies of the corpus under distinct names,
// each given a RUN and a CHAIN of other copies in new last lines, mapped
// whole (read on all processors, related, checked). Prints the time of a
// folder of 2,000 programs beside its goal of 3 s, and of a folder of 40
// beside its goal of 100 ms; the best of a few trials counts.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "map/map_checks.h"
#include "map/map_reader.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> corpus() {
  std::vector<std::string> texts;
  if (!fs::exists(KORVA_CORPUS_DIR)) return texts;
  std::vector<fs::path> paths;
  for (const auto& e : fs::directory_iterator(KORVA_CORPUS_DIR))
    if (e.path().extension() == ".BAS") paths.push_back(e.path());
  std::sort(paths.begin(), paths.end());
  for (const fs::path& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    text = text.substr(0, text.find('\x1A'));  // the new lines go before the end of the file
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    texts.push_back(text);
  }
  return texts;
}

std::string nameOf(size_t i) {
  char name[16];
  std::snprintf(name, sizeof name, "P%04zu", i);
  return name;
}

// A folder of `count` programs that run and chain one another.
fs::path makeFolder(const std::vector<std::string>& texts, size_t count, const std::string& tag) {
  fs::path dir =
      fs::temp_directory_path() / ("korva-map-bench-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (size_t i = 0; i < count; ++i) {
    std::ofstream out(dir / (nameOf(i) + ".BAS"), std::ios::binary);
    out << texts[i % texts.size()] << "65500 RUN \"" << nameOf((i * 7 + 1) % count)
        << "\"\r\n65501 CHAIN \"" << nameOf((i + 1) % count) << "\",65500,ALL\r\n";
  }
  return dir;
}

struct Result {
  double ms = 0;
  size_t links = 0;
  size_t findings = 0;
};

Result best(const fs::path& dir, unsigned jobs, int trials) {
  Result r;
  r.ms = 1e12;
  for (int t = 0; t < trials; ++t) {
    auto start = std::chrono::steady_clock::now();
    korva::FolderMap map = korva::readFolderMap({dir.string()}, jobs);
    std::vector<korva::MapFinding> findings = korva::runMapChecks(map);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.ms = std::min(r.ms, ms);
    r.links = map.links.size();
    r.findings = findings.size();
  }
  return r;
}

}  // namespace

int main() {
  std::vector<std::string> texts = corpus();
  if (texts.empty()) {
    std::printf("map_bench: the corpus %s is not there; nothing measured\n", KORVA_CORPUS_DIR);
    return 0;
  }
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  fs::path large = makeFolder(texts, 2000, "2000");
  fs::path small = makeFolder(texts, 40, "40");
  Result many = best(large, jobs, 3);
  Result few = best(small, jobs, 5);
  std::printf(
      "map of 2,000 programs on %u processors: %.0f ms (goal: under 3000 ms), %zu links, %zu "
      "findings\n",
      jobs, many.ms, many.links, many.findings);
  std::printf("map of 40 programs: %.1f ms (goal: under 100 ms), %zu links, %zu findings\n", few.ms,
              few.links, few.findings);
  fs::remove_all(large);
  fs::remove_all(small);
  return 0;
}
