// Processing of a generated 65,529-line BASIC program through the reference
// store and flushBatch, onto the real disk (with its block cache): prints
// the wall time, the peak memory, the number of flushes, the time of each
// flush against the file's size, and, when universal-ctags is installed,
// the time ctags takes to index the same file and the ratio of the two.
// The processing here is the store, the sorts and the merges; the source
// scanning of the analysis is not part of it.
//
// The file's statement item count is a 16-bit signed word, so a program of
// 65,529 lines (one definition item each, plus its references) cannot be
// held whole: processing stops with a clear error once the count would
// pass 32767. The benchmark shows where the full program stops, then times
// the longest prefix that fits (the lines up to the last batch written)
// and runs ctags on that same prefix for the ratio.
//
// Goals: ratio at most 1.0, peak memory under 8 MB, time per flush growing
// no faster than the file size.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "faces/menu/screen_observer.h"
#include "engine/store/reference_store.h"
#include "engine/store/xref_writer.h"
#include "platform/devices/basic_error.h"
#include "platform/terminal/console.h"
#include "platform/terminal/headless_terminal.h"
#include "platform/terminal/platform.h"
#include "formats/xref/xref_validator.h"

namespace korva {
namespace {

constexpr long kLines = 65529;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string even(std::string name) {
  if (name.size() % 2) name += ' ';
  return name;
}

// One generated line: its text and the facts the analysis records for it.
struct Line {
  std::string text;
  std::vector<std::string> names;
  std::vector<long> refs;
};

class ProgramGenerator {
 public:
  Line line(long number) {
    Line l;
    std::string n = std::to_string(number);
    std::string v = variable(), w = variable(), a = arrayBase();
    long target = 1 + static_cast<long>(rng_() % kLines);
    switch (rng_() % 8) {
      case 0:
        l.text = n + " LET " + v + "=" + w + "+" + v + "*2";
        l.names = {"LET ", even(v), even(w), even(v)};
        break;
      case 1:
        l.text = n + " IF " + v + ">" + w + " THEN " + std::to_string(target);
        l.names = {"IF", even(v), even(w), "THEN"};
        l.refs = {target};
        break;
      case 2:
        l.text = n + " PRINT #1, USING \"###.##\"; " + v;
        l.names = {"PRINT#", "  #1", "USING ", even(v)};
        break;
      case 3:
        l.text = n + " FOR I%=1 TO 10: " + a + "(I%)=" + v + ": NEXT I%";
        l.names = {"FOR ", "I%", "TO", even(a + "()"), "I%", even(v), "NEXT", "I%"};
        break;
      case 4:
        l.text = n + " GOSUB " + std::to_string(target);
        l.names = {"GOSUB "};
        l.refs = {target};
        break;
      case 5: {
        std::string dims = "(" + std::to_string(rng_() % 100) + ")";
        l.text = n + " DIM " + a + dims;
        l.names = {"DIM ", even(a + "()"), even(a + "() " + dims)};
        break;
      }
      case 6: {
        std::string file = "\"DATA" + std::to_string(rng_() % 50) + ".DAT\"";
        l.text = n + " OPEN " + file + " FOR INPUT AS #2";
        l.names = {"OPEN", even("  " + file), "FOR ", "INPUT ", "AS", "  #2"};
        break;
      }
      default:
        l.text =
            n + " " + v + "=" + w + ": PRINT " + v + ";" + w + ": GOTO " + std::to_string(target);
        l.names = {even(v), even(w), "PRINT ", even(v), even(w), "GOTO"};
        l.refs = {target};
        break;
    }
    return l;
  }

 private:
  std::string variable() {
    static const char* suffixes[] = {"", "%", "!", "#", "$"};
    unsigned id = rng_() % 1500;
    return std::string(1, static_cast<char>('A' + id % 26)) + std::to_string(id) +
           suffixes[rng_() % 5];
  }
  std::string arrayBase() {
    unsigned id = rng_() % 200;
    return std::string(1, static_cast<char>('A' + id % 26)) + "R" + std::to_string(id);
  }

  std::mt19937 rng_{1986};
};

void writeProgram(const std::string& path, long lines) {
  std::ofstream out(path, std::ios::binary);
  ProgramGenerator gen;
  for (long i = 1; i <= lines; ++i) out << gen.line(i).text << "\r\n";
}

struct FlushTiming {
  long recordsBefore;
  double seconds;
};

struct Run {
  double seconds = 0;
  std::vector<FlushTiming> flushes;
  long finalRecords = 0;
  long lastBatchEnd = 0;  // last line of the last batch written
  long stoppedAt = 0;     // line whose batch was refused, 0 when complete
  std::string error;
};

Run process(Disk& disk, const std::string& name, long lines) {
  HeadlessTerminal terminal([] { return -1; }, [](const std::string&) {}, "",
                            "03-07-1986 10:11:12");
  Console console(terminal);
  auto file = disk.openRecords(name);
  ReferenceStore store;
  WriterState state;
  std::array<int, 26> letterTypes{};
  korva::ScreenObserver screen(console);
  FlushContext ctx{screen,
                   *file,
                   store,
                   state,
                   letterTypes,
                   false,
                   [](const std::string& n) { return n == "PRINT " || n == "GOTO" || n == "LET "; },
                   "03-07-1986",
                   "10:11:12",
                   "X:BENCH.BAS"};
  ProgramGenerator gen;
  Run run;
  auto start = Clock::now();
  auto timedFlush = [&](bool final) {
    auto t = Clock::now();
    long before = state.nameEndRecord;
    flushBatch(ctx, final);
    run.flushes.push_back({before, secondsSince(t)});
  };
  try {
    for (long i = 1; i <= lines; ++i) {
      Line l = gen.line(i);
      store.recordDefinition(i);
      store.resetPendingPrintHash();
      for (const std::string& n : l.names) store.recordName(i, n);
      for (long r : l.refs) store.recordStatementReference(i, r);
      run.stoppedAt = i;
      if (i < lines && store.isFull()) {
        timedFlush(false);
        store.clear();
        run.lastBatchEnd = i;
      }
    }
    timedFlush(true);
    run.lastBatchEnd = lines;
    run.stoppedAt = 0;
  } catch (const BasicError& e) {
    run.error = e.what();
  }
  file->close();
  run.seconds = secondsSince(start);
  run.finalRecords = state.nameEndRecord;
  return run;
}

double timeCtags(const std::string& source) {
  if (std::system("ctags --version 2>/dev/null | grep -q 'Universal Ctags'") != 0) return -1;
  std::string cmd = "ctags --language-force=Basic -f /dev/null '" + source + "'";
  auto start = Clock::now();
  int rc = std::system(cmd.c_str());
  double s = secondsSince(start);
  return rc == 0 ? s : -1;
}

void printFlushTable(const Run& run) {
  std::printf("\n%8s %14s %12s %14s\n", "flush", "file records", "ms", "us per record");
  size_t step = run.flushes.size() > 20 ? run.flushes.size() / 20 : 1;
  for (size_t i = 0; i < run.flushes.size(); i += step) {
    const FlushTiming& f = run.flushes[i];
    double perRecord =
        f.recordsBefore > 0 ? 1e6 * f.seconds / static_cast<double>(f.recordsBefore) : 0;
    std::printf("%8zu %14ld %12.3f %14.3f\n", i + 1, f.recordsBefore, 1e3 * f.seconds, perRecord);
  }
}

// Time per record of file in the first and the last third of the flushes:
// a ratio near 1 or below means the time per flush grows no faster than
// the file.
void printGrowth(const Run& run) {
  size_t n = run.flushes.size();
  if (n < 6) return;
  auto perRecord = [&](size_t from, size_t to) {
    double s = 0, r = 0;
    for (size_t i = from; i < to; ++i) {
      s += run.flushes[i].seconds;
      r += static_cast<double>(run.flushes[i].recordsBefore);
    }
    return r > 0 ? s / r : 0;
  };
  double early = perRecord(1, n / 3), late = perRecord(2 * n / 3, n);
  std::printf("time per record of file, last third / first third of flushes: %.2f\n",
              early > 0 ? late / early : 0);
}

}  // namespace
}  // namespace korva

int main() {
  using namespace korva;
  char dirTemplate[] = "/tmp/korva_flush_bench_XXXXXX";
  if (!mkdtemp(dirTemplate)) {
    std::perror("mkdtemp");
    return 1;
  }
  std::string dir = dirTemplate;
  auto disk = makeRealDisk({{'X', dir}});
  if (!disk) {
    std::fprintf(stderr, "no real disk in this build\n");
    return 1;
  }

  Run full = process(*disk, "X:FULL.REF", kLines);
  std::printf("generated program: %ld lines\n", kLines);
  if (full.stoppedAt != 0) {
    std::printf("full program: stopped in the batch ending at line %ld after %.3f s: %s\n",
                full.stoppedAt, full.seconds, full.error.c_str());
  } else {
    std::printf("full program: complete in %.3f s\n", full.seconds);
  }

  long lines = full.stoppedAt != 0 ? full.lastBatchEnd : kLines;
  std::string source = dir + "/BENCH.BAS";
  writeProgram(source, lines);
  Run run = process(*disk, "X:BENCH.REF", lines);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);

  auto check = disk->openRecordsForReading("X:BENCH.REF");
  XrefValidation valid = validateXrefFile(*check);
  check->close();

  std::printf("\nprocessed program: %ld lines\n", lines);
  std::printf("flushes: %zu\n", run.flushes.size());
  std::printf("cross-reference file: %ld records (%.1f KB)\n", run.finalRecords,
              static_cast<double>(run.finalRecords) * kRecordSize / 1024.0);
  std::printf("processing (store, sorts, merges): %.3f s\n", run.seconds);
  std::printf("peak memory (ru_maxrss): %.2f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::printf("file check: %s\n", valid.valid ? "valid" : valid.fault.c_str());
  printFlushTable(run);
  printGrowth(run);

  double ctags = timeCtags(source);
  if (ctags < 0) {
    std::printf("ctags: universal-ctags not available, no ratio\n");
  } else {
    std::printf("ctags --language-force=Basic on the same %ld lines: %.3f s\n", lines, ctags);
    std::printf("ratio (ours / ctags): %.2f\n", ctags > 0 ? run.seconds / ctags : 0);
  }
  std::string cleanup = "rm -rf '" + dir + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
