// Renumbering the 15,000-line generated program, as `korvatex renum` does
// it (the program read into its model, then every number rewritten),
// beside the processing of the same program into its cross-reference
// file in memory. Goal: renumbering within twice the processing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/generated_program.h"
#include "engine/analysis/process_program.h"
#include "engine/model/memory_record_file.h"
#include "model/load_program.h"
#include "platform/devices/text_lines.h"
#include "renum/renumber.h"

namespace {

constexpr int kLines = 15000;
constexpr int kRounds = 7;

template <typename F>
double secondsOf(F work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::unique_ptr<korva::TextReader> readerOf(const std::string& bytes) {
  return korva::makeLineReader(std::make_unique<korva::StringByteSource>(bytes));
}

}  // namespace

int main() {
  const std::string bytes = korva::bench::generatedProgramFile(kLines);
  korva::ProcessingOptions options;
  options.date = "03-07-1986";
  options.time = "10:11:12";
  options.sourceName = "PROG.BAS";
  size_t renumberedSize = 0;
  std::string refusal;
  auto model = korva::loadProgramBytes(bytes, "PROG.BAS");
  auto processing = [&] {
    auto reader = readerOf(bytes);
    korva::MemoryRecordFile xref;
    korva::ProcessingObserver quiet;
    korva::processProgram(*reader, xref, options, quiet);
  };
  auto reading = [&] { korva::loadProgramBytes(bytes, "PROG.BAS"); };
  auto rewriting = [&] {
    // Steps of 10 would pass 65529; 2, 6, 10, ... fit.
    auto out = korva::renumber(bytes, model, {2, {}, 4});
    refusal = out.refusal;
    renumberedSize = out.bytes.size();
  };
  // Alternating rounds, so that a change of the machine's load meets all.
  double process = 1e9, read = 1e9, rewrite = 1e9;
  for (int i = 0; i < kRounds; ++i) {
    process = std::min(process, secondsOf(processing));
    read = std::min(read, secondsOf(reading));
    rewrite = std::min(rewrite, secondsOf(rewriting));
  }
  double renum = read + rewrite;
  if (!refusal.empty()) {
    std::printf("renum refused: %s\n", refusal.c_str());
    return 1;
  }
  std::printf(
      "renum of %d lines (%zu bytes out): %.3f s (model %.3f s + rewrite %.3f s); "
      "process: %.3f s; ratio %.2f (goal <= 2)\n",
      kLines, renumberedSize, renum, read, rewrite, process, renum / process);
  return 0;
}
