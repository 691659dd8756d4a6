#include "faces/menu/analyser_app.h"

#include <cstdio>

#include "faces/menu/error_handler.h"
#include "faces/menu/handoff.h"
#include "faces/menu/main_menu.h"
#include "faces/menu/source_dialogue.h"
#include "faces/menu/xref_dialogue.h"
#include "platform/terminal/platform.h"

namespace korva {

namespace {

void setUpScreen(Console& console, Terminal& terminal) {
  console.profile().monochrome = terminal.monochrome();
  console.showCursor(false);
  console.normalColours();
  console.clear();
}

}  // namespace

int runAnalyser(int argc, char** argv, const DiskDecorator& decorate) {
  int exitCode = 0;
  std::unique_ptr<Platform> platform = makePlatform(argc, argv, "korvatex", exitCode, decorate);
  if (!platform) return exitCode;
  Terminal& terminal = *platform->terminal;
  Console console(terminal);
  AnalyserContext ctx{console, *platform->disk, platform->options};
  AnalyserErrorHandler errors(ctx);
  ctx.errors = &errors;
  console.trap().setHandler([] { throw ReturnToMainMenu{}; });
  setUpScreen(console, terminal);
  MenuActions actions{.sourceDialogue = runSourceDialogue,
                      .xrefDialogue = runXrefFileDialogue,
                      .handOff = [](AnalyserContext& c) { handOff(c); }};
  try {
    exitCode = runMainMenu(ctx, actions);
  } catch (const ScriptExhausted&) {
    return 3;
  } catch (const BasicError& e) {
    terminal.restore(console.screen());
    std::fprintf(stderr, "korvatex: %s\n", e.what());
    return 1;
  }
  ctx.closeAll();
  terminal.restore(console.screen());
  return exitCode;
}

}  // namespace korva
