// Each export format of the 15,000-line generated program beside the
// processing of the same program into its cross-reference file (the
// engine entry `korvatex process` runs). The model is built once; each
// format is timed from it, and the model's building is shown on its own.
// Goal: every format but svg within twice the processing. Best of three.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/analysis/process_program.h"
#include "bench/generated_program.h"
#include "testing/memory_disk.h"
#include "export/dot_export.h"
#include "export/etags_export.h"
#include "export/html_export.h"
#include "export/json_export.h"
#include "export/svg_render.h"
#include "export/tags_export.h"
#include "model/load_program.h"

namespace {

constexpr int kLines = 15000;

std::string programText() {
  std::string text;
  for (const auto& line : korva::bench::generatedProgram(kLines)) text += line + "\r\n";
  return text + '\x1a';
}

// Runs the work three times and keeps the shortest time. `bytes` receives what the last run
// returned, not the fastest. An exception from `run` leaves at once, without the remaining rounds.
double bestSeconds(const std::function<size_t()>& run, size_t& bytes) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    bytes = run();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main() {
  korva::MemoryDisk disk;
  disk.setFile("PROG.BAS", programText());
  korva::ProcessingOptions options;
  options.date = "03-07-1986";
  options.time = "10:11:12";
  options.sourceName = "PROG.BAS";

  size_t bytes = 0;
  double process = bestSeconds(
      [&] {
        auto reader = disk.openText("PROG.BAS");
        // The file left by the previous round is removed first, so each round writes its
        // cross-reference from nothing. This removal and both opens are inside the timed work.
        if (disk.hasFile("PROG.REF")) disk.remove("PROG.REF");
        auto xref = disk.openRecords("PROG.REF");
        korva::ProcessingObserver observer;
        korva::processProgram(*reader, *xref, options, observer);
        return static_cast<size_t>(xref->size()) * 128;
      },
      bytes);
  korva::ProgramModel model;
  const std::string text = programText();
  double build = bestSeconds(
      [&] {
        // Each round replaces the model, and the one from the last round is what every export
        // below reads.
        model = korva::loadProgramBytes(text, "PROG.BAS");
        return model.lines.size();
      },
      bytes);
  std::printf("%d-line program: %zu statements, %zu references, %zu names\n", kLines,
              model.statements.size(), model.references.size(), model.names.size());
  std::printf("%-26s %9.1f ms\n", "process (peer)", process * 1e3);
  std::printf("%-26s %9.1f ms  %5.2f x process\n", "model built", build * 1e3, build / process);

  // Most exporters take a list of programs, while the page and its graph take one model. The copy
  // is made here, outside the timings.
  std::vector<korva::ProgramModel> models{model};
  korva::DotOptions calls;
  calls.calls = true;
  calls.links = true;
  const std::pair<const char*, std::function<size_t()>> formats[] = {
      {"json", [&] { return korva::jsonExport(models).size(); }},
      {"tags", [&] { return korva::tagsExport(models).size(); }},
      {"etags", [&] { return korva::etagsExport(models).size(); }},
      {"dot", [&] { return korva::dotExport(models, {}).size(); }},
      {"dot --calls", [&] { return korva::dotExport(models, calls).size(); }},
      {"html (graph drawn apart)", [&] { return korva::htmlPage(model, {}).size(); }},
      {"page graph (size check)", [&] { return korva::pageGraph(model).dot.size(); }},
  };
  for (const auto& [name, run] : formats) {
    double seconds = 0;
    try {
      // A graph refused as too large ends only this format's rounds; the loop goes on to the next
      // row.
      seconds = bestSeconds(run, bytes);
    } catch (const korva::GraphTooLarge& e) {
      std::printf("%-26s not drawn: %s\n", name, e.what());
      continue;
    }
    // The first ratio leaves the model's building out, the second adds it. With process 100 ms,
    // build 40 ms and format 60 ms the row shows 0.60 and 1.00.
    std::printf("%-26s %9.1f ms  %5.2f x process  (+ model %5.2f x)  %9zu bytes\n", name,
                seconds * 1e3, seconds / process, (seconds + build) / process, bytes);
  }
  korva::PageGraph page = korva::pageGraph(model);
  // When `cut` is set it is taken off the edge count and "over" is put in front: 501 edges with a
  // cut of 1 print as "over 500 calls".
  std::printf("subroutine graph: %zu routines, %s%zu calls\n", page.nodes, page.cut ? "over " : "",
              page.edges - page.cut);
  // A graph over the limit is an ordinary result, so the benchmark still ends with status 0.
  if (!page.drawable()) {
    std::printf("svg --calls: over the page's limit of %zu routines, %zu calls; not drawn\n",
                korva::kPageGraphMaxNodes, korva::kPageGraphMaxEdges);
    return 0;
  }
  double svg = bestSeconds(
      [&] {
        // Caught inside the timed work, so a failed drawing counts as 0 bytes and the other rounds
        // still run; the message can appear up to three times.
        try {
          return korva::renderSvg(page.dot).size();
        } catch (const std::exception& e) {
          std::printf("  (svg: %s)\n", e.what());
          return size_t{0};
        }
      },
      bytes);
  std::printf("%-26s %9.1f ms  %5.2f x process\n", "svg --calls (runs dot)", svg * 1e3,
              svg / process);
  return 0;
}
