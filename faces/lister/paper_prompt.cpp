#include "faces/lister/paper_prompt.h"

namespace korva {

namespace {
constexpr const char* kPaperPrompt =
    "Position paper in printer & ready printer, then press space bar to continue.";
}  // namespace

void paperPrompt(ListerRun& run) {
  run.paperPromptFlag = false;
  run.console.print("");
  run.console.print(kPaperPrompt);
  run.console.waitForSpace();
  printerCheck(run.printer, run.errors);
}

void printerCheck(Printer& printer, ErrorHandler& errors) {
  guarded(errors, Operation::Other, [&] {
    // Opening the file (or starting the command) and closing it again
    // proves the printer ready without putting anything on the paper.
    printer.open();
    printer.close();
  });
}

}  // namespace korva
