// Building the model of the 15,000-line generated program, as the exports,
// the checks and the renumbering start from it, beside the processing of
// the same program into its cross-reference file in memory. The model's
// time is the share every command built on it spends before its own work.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "analyser/analysis/process_program.h"
#include "analyser/model/memory_record_file.h"
#include "analyser/model/program_model.h"
#include "bench/generated_program.h"
#include "common/devices/text_lines.h"

namespace {

constexpr int kLines = 15000;
constexpr int kRounds = 7;

std::unique_ptr<korva::TextReader> readerOf(const std::string& bytes) {
  return korva::makeLineReader(std::make_unique<korva::StringByteSource>(bytes));
}

double secondsOf(auto work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  const std::string bytes = korva::bench::generatedProgramFile(kLines);
  korva::ProcessingOptions options;
  options.date = "03-07-1986";
  options.time = "10:11:12";
  options.sourceName = "PROG.BAS";
  size_t names = 0;
  auto process = [&] {
    auto reader = readerOf(bytes);
    korva::MemoryRecordFile xref;
    korva::ProcessingObserver quiet;
    korva::processProgram(*reader, xref, options, quiet);
  };
  auto model = [&] {
    auto reader = readerOf(bytes);
    names = korva::buildProgramModel(*reader, options, "PROG.BAS").names.size();
  };
  // Alternating rounds, so that a change of the machine's load meets both.
  double bestProcess = 1e9, bestModel = 1e9;
  for (int i = 0; i < kRounds; ++i) {
    bestProcess = std::min(bestProcess, secondsOf(process));
    bestModel = std::min(bestModel, secondsOf(model));
  }
  std::printf("model of %d lines (%zu names): %.4f s; process: %.4f s; ratio %.2f\n", kLines, names,
              bestModel, bestProcess, bestModel / bestProcess);
  return 0;
}
