#include "faces/lister/lister_app.h"

#include <cstdio>
#include <exception>

#include "platform/devices/program_switch.h"
#include "platform/terminal/platform.h"
#include "faces/lister/handoff_search.h"
#include "faces/lister/listing_job.h"
#include "faces/lister/paper_prompt.h"
#include "faces/lister/xref_report.h"

namespace korva {

namespace {

constexpr const char* kPrintingComplete =
    "           To Continue Press Space Bar **AFTER** Printing is Complete          ";

void setUpScreen(Console& console, Terminal& terminal) {
  console.profile().monochrome = terminal.monochrome();
  console.normalColours();
  console.clear();
  console.showCursor(false);
}

void runListing(ListerRun& run) {
  if (run.paperPromptFlag) paperPrompt(run);
  ListingJob listing{.console = run.console,
                     .disk = run.disk,
                     .printer = run.printer,
                     .errors = run.errors,
                     .runningNumbers = run.settings.runningNumbers,
                     .asStored = run.settings.asStored,
                     .sourceName = run.settings.sourceName};
  printProgramListing(listing);
}

// The printer is closed with what it still holds. After the user has left
// the work (F10 at a "Printer not ready" prompt, most often) a printer that
// still fails is not asked for again. Otherwise a failure gets the printer
// prompt, where F10 leaves as at every other prompt. Either way what the
// printer did not take is dropped and the return goes on.
void closePrinterForReturn(ListerRun& run) {
  if (run.abandoned) {
    try {
      run.printer.close();
    } catch (const BasicError&) {
      run.printer.discard();
    }
    return;
  }
  F10Trap& trap = run.console.trap();
  trap.arm();
  try {
    guarded(run.errors, Operation::Other, [&] { run.printer.close(); });
  } catch (const ReturnToAnalyser&) {
    run.printer.discard();
  }
  trap.disarm();
}

// A step of the return; a give-up of the error recovery there leaves the
// step undone and the return goes on.
template <class F>
void returnStep(F&& step) {
  try {
    step();
  } catch (const ReturnToAnalyser&) {
  }
}

int startAnalyser(Terminal& terminal, Console& console, const PlatformOptions& options) {
  std::vector<std::string> args = toArguments(options);
  for (std::string& a : terminal.handOverOptions()) args.push_back(std::move(a));
  terminal.restore(console.screen());
  try {
    startSibling("korvatex", args);
  } catch (const BasicError& e) {
    std::fprintf(stderr, "korvatx1: cannot start korvatex: %s\n", e.what());
  }
  return 1;
}

}  // namespace

void runListerWork(ListerRun& run) {
  findHandOff(run);
  run.continuousMode = false;
  run.paperPromptFlag = true;
  const ListerSettings& s = run.settings;
  if (s.listing == 1) {
    runListing(run);
    if (s.screenReport == 0 && s.printerReport == 0) return;
  }
  // Without a device chosen the report would show nothing.
  if (s.screenReport == 1 || s.printerReport == 1) runXrefReport(run);
}

void prepareReturn(ListerRun& run) {
  Console& console = run.console;
  // The return is not abandoned any more: F10 is an ordinary key now.
  console.trap().disarm();
  console.trap().hold(false);
  // Everything still collected for the printer goes out before the user is
  // asked to confirm that printing is complete.
  if (run.printer.isOpen()) returnStep([&] { closePrinterForReturn(run); });
  if (run.settingsRead && run.settings.printerUsed()) {
    console.printAt(kStatusRow, 1, kPrintingComplete);
    console.waitForSpace();
  }
  returnStep([&] {
    guarded(run.errors, Operation::Other, [&] {
      // Left before the search found the hand-off file: a file of the
      // current name was not read and may be somebody else's; the return
      // file goes only under a free name.
      if (!run.handOffFound && run.disk.exists(run.handOffName)) return;
      std::unique_ptr<TextWriter> file = run.disk.createText(run.handOffName);
      writeReturnFile(*file);
      file->close();
    });
  });
}

int runLister(int argc, char** argv) {
  int exitCode = 0;
  std::unique_ptr<Platform> platform = makePlatform(argc, argv, "korvatx1", exitCode);
  if (!platform) return exitCode;
  Terminal& terminal = *platform->terminal;
  Console console(terminal);
  ListerErrorHandler errors(console);
  ListerRun run(console, *platform->disk, *platform->printer, errors);
  run.handOffName = handOffFileName(run.handOffNumber);
  try {
    setUpScreen(console, terminal);
    console.trap().setHandler([] { throw ReturnToAnalyser{}; });
    console.trap().arm();
    try {
      runListerWork(run);
    } catch (const ReturnToAnalyser&) {
      run.abandoned = true;
    }
    prepareReturn(run);
  } catch (const ScriptExhausted&) {
    return 3;
  } catch (const std::exception& e) {
    terminal.restore(console.screen());
    std::fprintf(stderr, "korvatx1: %s\n", e.what());
    return 1;
  }
  return startAnalyser(terminal, console, platform->options);
}

}  // namespace korva
