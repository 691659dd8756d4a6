// Analysis speed: a generated program of 65,529 numbered lines and the
// corpus programs, analysed with a flush that only clears the store.
// Prints megabytes per second and the heap allocations per line of a
// repeated run (the steady state should allocate nothing per word).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analysis/analyse_source.h"
#include "faces/menu/screen_observer.h"
#include "bench/generated_program.h"
#include "platform/terminal/console.h"
#include "platform/terminal/headless_terminal.h"
#include "testing/memory_disk.h"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using korva::AnalysisRun;

class VectorReader : public korva::TextReader {
 public:
  explicit VectorReader(const std::vector<std::string>& lines) : lines_(lines) {}
  bool readLine(std::string& line) override {
    if (next_ >= lines_.size()) return false;
    line.assign(lines_[next_++]);
    return true;
  }
  void rewind() { next_ = 0; }

 private:
  const std::vector<std::string>& lines_;
  size_t next_ = 0;
};

std::vector<std::string> corpusLines() {
  std::vector<std::string> lines;
  std::filesystem::path dir = KORVA_CORPUS_DIR;
  if (!std::filesystem::is_directory(dir)) return lines;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".BAS") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    korva::MemoryDisk disk;
    disk.setFile("PROG.BAS", bytes.str());
    auto reader = disk.openText("PROG.BAS");
    std::string line;
    // The N option is used, so unnumbered lines continue their statement.
    while (reader->readLine(line)) lines.push_back(line);
  }
  return lines;
}

struct Figures {
  double seconds = 0;
  long allocations = 0;
  int flushes = 0;
};

Figures analyseOnce(const std::vector<std::string>& lines, korva::Console& console,
                    korva::ReferenceStore& store, korva::ReservedWordTable& words) {
  VectorReader reader(lines);
  korva::TypeDeclarations types;
  Figures f;
  korva::ScreenObserver screen(console);
  AnalysisRun run{screen, reader, store, words, types, true, [&](bool) {
                    ++f.flushes;
                    store.clear();
                  }};
  long before = gAllocations.load();
  auto start = std::chrono::steady_clock::now();
  korva::analyseSource(run);
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.allocations = gAllocations.load() - before;
  return f;
}

void measure(const char* title, const std::vector<std::string>& lines) {
  if (lines.empty()) {
    std::printf("%-22s no lines (corpus folder missing?)\n", title);
    return;
  }
  double bytes = 0;
  for (const auto& l : lines) bytes += static_cast<double>(l.size() + 2);
  korva::HeadlessTerminal terminal([] { return -1; }, [](const std::string&) {}, "", "");
  korva::Console console(terminal);
  korva::ReferenceStore store;
  korva::ReservedWordTable words;
  words.loadReservedWords(2);
  Figures best = analyseOnce(lines, console, store, words);  // warms the buffers
  long steadyAllocations = 0;
  for (int i = 0; i < 5; ++i) {
    Figures f = analyseOnce(lines, console, store, words);
    if (i == 0) steadyAllocations = f.allocations;
    if (f.seconds < best.seconds) best = f;
  }
  std::printf(
      "%-22s %8zu lines %6.2f MB  %8.1f MB/s  %d flushes  %ld allocations in a repeated run "
      "(%.4f per line)\n",
      title, lines.size(), bytes / 1e6, bytes / 1e6 / best.seconds, best.flushes, steadyAllocations,
      static_cast<double>(steadyAllocations) / static_cast<double>(lines.size()));
}

}  // namespace

int main() {
  measure("generated program", korva::bench::generatedProgram());
  measure("corpus", corpusLines());
  return 0;
}
