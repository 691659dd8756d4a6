/*
 * Asks for paper, waits for the space bar, then tries the printer by opening it, sending two bytes
 * and closing it. All three steps run under one guard, so a failure in any reaches the error
 * handler.
 */
#include "lister/paper_prompt.h"

#include <string_view>

namespace korva {

namespace {
constexpr const char* kPaperPrompt =
    "Position paper in printer & ready printer, then press space bar to continue.";
constexpr std::string_view kCheckBytes("\xFF\r", 2);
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
    printer.open();
    printer.write(kCheckBytes);
    printer.close();
  });
}

}  // namespace korva
