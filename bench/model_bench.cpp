// The interpreter's reading of a program beside the 1986 processing of the
// same program into its cross-reference file in memory: tokenising every
// line, building the whole model (statements, flow, names), and `check`
// (the model and every check, output discarded) on the 15,000-line
// generated program; the model of a 3,000-line program, which a language
// server rebuilds on every edit; and two lines of 256 KB, where every cost
// must stay linear in the line's length.
// Goals: tokenising and the model <= process; check <= 1.5 x process;
// 3,000 lines < 5 ms.
//
// `check` runs the checks the command runs unless told otherwise; the
// notes (--enable all) are measured beside it.
//
// `model_bench process`, `model`, `check` or `every` (the notes too) does
// one pass over the 15,000-line program and nothing else, for a profiler
// (a count after it makes that many passes, for a sampling one):
//   valgrind --tool=callgrind bench/model_bench check
//   perf record bench/model_bench model 200
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "bench/generated_program.h"
#include "checks/check_registry.h"
#include "engine/analysis/process_program.h"
#include "engine/model/memory_record_file.h"
#include "model/load_program.h"
#include "platform/devices/text_lines.h"
#include "reading/interpreter/tokeniser.h"

namespace {

constexpr int kLines = 15000;
constexpr int kRounds = 7;

double secondsOf(auto work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double best(auto work) {
  double seconds = 1e9;
  for (int i = 0; i < kRounds; ++i) seconds = std::min(seconds, secondsOf(work));
  return seconds;
}

// The checks `check` runs unless told otherwise, or every check.
size_t checkFindings(const korva::ProgramModel& model, bool every = false) {
  std::vector<const korva::CheckInfo*> checks = korva::chooseChecks({}, {}).checks;
  if (every) {
    checks.clear();
    for (const auto& c : korva::allChecks()) checks.push_back(&c);
  }
  return korva::runChecks(model, checks).size();
}

void longLine(const char* what, const std::string& line) {
  const std::string bytes = "10 END\r\n" + line + "\r\n20 END\r\n";
  size_t findings = 0;
  const double model = best([&] { korva::loadProgramBytes(bytes, "LONG.BAS"); });
  const auto loaded = korva::loadProgramBytes(bytes, "LONG.BAS");
  const double check =
      best([&] { findings = checkFindings(korva::loadProgramBytes(bytes, "L"), true); });
  std::printf("%-34s %7zu bytes: model %.4f s, check %.4f s (%zu findings, %zu references)\n", what,
              line.size(), model, check, findings, loaded.references.size());
}

}  // namespace

void processOnce(const std::string& bytes) {
  korva::ProcessingOptions options;
  options.date = "03-07-1986";
  options.time = "10:11:12";
  options.sourceName = "PROG.BAS";
  auto reader = korva::makeLineReader(std::make_unique<korva::StringByteSource>(bytes));
  korva::MemoryRecordFile xref;
  korva::ProcessingObserver quiet;
  korva::processProgram(*reader, xref, options, quiet);
}

// One pass of `what` for a profiler; false for an unknown word.
bool profileOnce(std::string_view what, const std::string& bytes) {
  if (what == "process") {
    processOnce(bytes);
  } else if (what == "model") {
    std::printf("%zu names\n", korva::loadProgramBytes(bytes, "PROG.BAS").names.size());
  } else if (what == "check") {
    std::printf("%zu findings\n", checkFindings(korva::loadProgramBytes(bytes, "PROG.BAS")));
  } else if (what == "every") {
    std::printf("%zu findings\n", checkFindings(korva::loadProgramBytes(bytes, "PROG.BAS"), true));
  } else {
    return false;
  }
  return true;
}

int main(int argc, char** argv) {
  const std::string bytes = korva::bench::generatedProgramFile(kLines);
  if (argc > 1) {
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    bool known = true;
    for (int i = 0; i < passes && known; ++i) known = profileOnce(argv[1], bytes);
    if (known) return 0;
    std::fprintf(stderr, "usage: model_bench [process|model|check|every [PASSES]]\n");
    return 2;
  }
  const auto lines = korva::splitLines(bytes);
  size_t pieces = 0, names = 0, findings = 0, everyFinding = 0;
  auto process = [&] { processOnce(bytes); };
  auto tokenise = [&] {
    pieces = 0;
    for (const auto& line : lines) pieces += korva::readLine(line).pieces.size();
  };
  auto model = [&] { names = korva::loadProgramBytes(bytes, "PROG.BAS").names.size(); };
  auto check = [&] { findings = checkFindings(korva::loadProgramBytes(bytes, "PROG.BAS")); };
  auto every = [&] {
    everyFinding = checkFindings(korva::loadProgramBytes(bytes, "PROG.BAS"), true);
  };
  // Alternating rounds, so that a change of the machine's load meets all.
  double bestProcess = 1e9, bestTokenise = 1e9, bestModel = 1e9, bestCheck = 1e9, bestEvery = 1e9;
  for (int i = 0; i < kRounds; ++i) {
    bestProcess = std::min(bestProcess, secondsOf(process));
    bestTokenise = std::min(bestTokenise, secondsOf(tokenise));
    bestModel = std::min(bestModel, secondsOf(model));
    bestCheck = std::min(bestCheck, secondsOf(check));
    bestEvery = std::min(bestEvery, secondsOf(every));
  }
  std::printf("%d lines: process %.4f s (peer)\n", kLines, bestProcess);
  std::printf("  tokenise        %.4f s  %5.2f x process (goal <= 1; %zu pieces)\n", bestTokenise,
              bestTokenise / bestProcess, pieces);
  std::printf("  model           %.4f s  %5.2f x process (goal <= 1; %zu names)\n", bestModel,
              bestModel / bestProcess, names);
  std::printf("  check           %.4f s  %5.2f x process (goal <= 1.5; %zu findings)\n", bestCheck,
              bestCheck / bestProcess, findings);
  std::printf("  check, notes too %.4f s %5.2f x process (--enable all; %zu findings)\n", bestEvery,
              bestEvery / bestProcess, everyFinding);

  const std::string small = korva::bench::generatedProgramFile(3000);
  const double smallModel = best([&] { korva::loadProgramBytes(small, "PROG.BAS"); });
  std::printf("model of 3000 lines: %.2f ms (goal < 5 ms)\n", smallModel * 1e3);

  std::string elses = "30 IF A THEN 20";
  while (elses.size() < 256 * 1024 - 8) elses += " ELSE 20";
  longLine("IF A THEN 20 and ELSE 20 x 32,000", elses);
  std::string uses = "30 PRINT A(1)";
  while (uses.size() < 256 * 1024 - 8) uses += "+A(1)";
  longLine("A(1) used 50,000 times", uses);
  return 0;
}
