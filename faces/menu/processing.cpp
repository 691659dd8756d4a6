/*
 * Carries out one processing run: opens the cross-reference file, draws the screen, stamps the
 * time and date, and hands the guarded files to the analysis. The caller must have opened
 * ctx.source and set ctx.errors and the names in the cycle. A run that ends normally closes both
 * files here, while an exception passes that step by.
 */
#include "faces/menu/processing.h"

#include "engine/analysis/process_program.h"
#include "faces/menu/screen_observer.h"
#include "platform/devices/guard.h"

namespace korva {

namespace {

// 40 hyphens with a blank between each two: 79 characters.
std::string hyphenRule() {
  std::string rule = "-";
  for (int i = 1; i < 40; ++i) rule += " -";
  return rule;
}

void openXrefFile(AnalyserContext& ctx) {
  guarded(*ctx.errors, Operation::Other, [&] {
    ctx.xref.reset();
    ctx.xref = ctx.disk.openRecords(ctx.cycle.xrefName);
  });
}

void closeFiles(AnalyserContext& ctx) {
  ctx.source.reset();
  if (ctx.xref) {
    guarded(*ctx.errors, Operation::Other, [&] { ctx.xref->close(); });
    ctx.xref.reset();
  }
}

}  // namespace

void showProcessingScreen(Console& console, const std::string& sourceName,
                          const std::string& xrefName) {
  console.clear();
  console.printAt(5, 15, "BASIC PROGRAM INPUT FILE WILL BE ...... " + sourceName);
  console.printAt(7, 15, "CROSS REFERENCE OUTPUT FILE WILL BE ... " + xrefName);
  console.printAt(11, 13, "THE FIRST LINE OF EACH BASIC PROGRAM STATEMENT AS IT IS");
  console.printAt(12, 12, "BEING PROCESSED WILL BE SHOWN AT THE BOTTOM OF THE SCREEN");
  console.printAt(16, 15, "   PRESS THE F10 KEY ANY TIME DURING PROCESSING");
  console.printAt(17, 15, "     TO END PROCESSING AND RETURN TO MAIN MENU");
  console.printAt(19, 1, hyphenRule());
  console.locate(21, 1);
}

void startProcessing(AnalyserContext& ctx) {
  CycleState& cycle = ctx.cycle;
  openXrefFile(ctx);
  showProcessingScreen(ctx.console, cycle.sourceName, cycle.xrefName);
  // One reading supplies both values, so the time and the date belong to the same moment.
  ClockReading now = ctx.console.clock();
  cycle.processingTime = now.time;
  cycle.processingDate = now.date;
  cycle.markStarted(MenuChoice::Process);
  ctx.console.pause(1);

  // The option holds a position in the typed answer, so any value above 0 means yes: "prog/n"
  // stores 6.
  ProcessingOptions options{.level = cycle.source.level,
                            .unnumbered = cycle.source.unnumbered > 0,
                            .date = cycle.processingDate,
                            .time = cycle.processingTime,
                            .sourceName = cycle.sourceName};
  GuardedRecordFile file(*ctx.xref, *ctx.errors);
  GuardedTextReader source(*ctx.source, *ctx.errors);
  ScreenObserver screen(ctx.console);
  try {
    processProgram(source, file, options, screen);
  } catch (const FatalStop& stop) {
    // This call does not return; it is left only by an exception, so closeFiles below is not
    // reached after a stop.
    showFatalStop(ctx.console, stop);
  }
  closeFiles(ctx);
}

}  // namespace korva
