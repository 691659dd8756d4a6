/*
 * Feeds the source file line by line to a renderer, whose callback sends each finished line to the
 * printer under the guard, so the ListingPrinter must outlive the renderer.
 */
#include "faces/lister/listing_job.h"

#include <memory>

namespace korva {

namespace {

// Printing through the guard, one F10 boundary per printed line.
struct ListingPrinter {
  ListingJob& run;

  void line(const std::string& text) {
    run.console.checkTrap();
    guarded(run.errors, Operation::Other, [&] { run.printer.writeLine(text); });
  }
  void lines(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) line(text);
  }
};

}  // namespace

void printProgramListing(ListingJob& run) {
  const ListingLayout layout{.numbered = run.runningNumbers > 0, .plain = run.asStored != 0};
  ListingPrinter out{run};
  ListingRenderer renderer(run.sourceName, run.console.clock(), layout,
                           [&](const std::string& text) { out.line(text); });
  if (!run.printer.isOpen()) guarded(run.errors, Operation::Other, [&] { run.printer.open(); });
  renderer.start();

  // Opened only after the heading is printed: a missing file leaves the heading on the paper, and
  // a retried open does not repeat it.
  std::unique_ptr<TextReader> file =
      guarded(run.errors, Operation::Other, [&] { return run.disk.openText(run.sourceName); });
  GuardedTextReader reader(*file, run.errors, Operation::Other);
  std::string line;
  while (reader.readLine(line)) renderer.sourceLine(line);
  renderer.finish();
}

}  // namespace korva
