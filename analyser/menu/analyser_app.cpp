/*
 * Starts the interactive analyser: creates the platform, prepares the screen, runs the main menu
 * and turns the way it ends into an exit status. The context refers to the console, disk and error
 * handler, so these live in runAnalyser until the menu is done.
 */
#include "analyser/menu/analyser_app.h"

#include <cstdio>

#include "analyser/menu/main_menu.h"
#include "common/console/platform.h"

namespace korva {

namespace {

// Stand-in until the dialogues are wired: the start-up search's expected
// failures, and every other failure as the general error with its wait.
class InterimErrorHandler : public ErrorHandler {
 public:
  // Operation and error number must both match: a missing file in another operation goes on as a
  // BasicError.
  void handle(const BasicError& e, Operation op) override {
    if (op == Operation::HandOffOpen && e.number() == err::kFileNotFound) throw HandOffNameFree{};
    if (op == Operation::HandOffRead && e.number() == err::kInputPastEnd)
      throw HandOffNextNumber{};
    throw e;
  }
};

void setUpScreen(Console& console, Terminal& terminal) {
  // The profile is set before the colours are chosen and the screen is cleared with them.
  console.profile().monochrome = terminal.monochrome();
  console.showCursor(false);
  console.normalColours();
  console.clear();
}

}  // namespace

int runAnalyser(int argc, char** argv) {
  int exitCode = 0;
  std::unique_ptr<Platform> platform = makePlatform(argc, argv, "korvatex", exitCode);
  // Without a platform, the status is the one makePlatform left in exitCode.
  if (!platform) return exitCode;
  Terminal& terminal = *platform->terminal;
  Console console(terminal);
  AnalyserContext ctx{console, *platform->disk, platform->options};
  InterimErrorHandler errors;
  ctx.errors = &errors;
  console.trap().setHandler([] { throw ReturnToMainMenu{}; });
  setUpScreen(console, terminal);
  MenuActions actions{[](AnalyserContext&) {}, [](AnalyserContext&) {}, [](AnalyserContext&) {}};
  try {
    exitCode = runMainMenu(ctx, actions);
  } catch (const ScriptExhausted&) {
    return 3;
  } catch (const BasicError& e) {
    // The terminal is restored before the message goes to stderr.
    terminal.restore(console.screen());
    std::fprintf(stderr, "korvatex: %s\n", e.what());
    return 1;
  }
  ctx.closeAll();
  terminal.restore(console.screen());
  return exitCode;
}

}  // namespace korva
