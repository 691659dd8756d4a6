#pragma once
// The analyser's control spine: start-up (the search for the hand-off file
// name, the banner), the main menu with its function-key toggles, and the
// dispatch of the chosen actions in their fixed order.
#include <functional>

#include "faces/menu/analyser_context.h"

namespace korva {

// The actions the dispatch runs; the dialogues and the hand-off plug in
// here, so the menu itself can be tested with stand-ins.
struct MenuActions {
  std::function<void(AnalyserContext&)> sourceDialogue;  // F1 or F2
  std::function<void(AnalyserContext&)> xrefDialogue;    // F3 or F4
  std::function<void(AnalyserContext&)> handOff;         // F2
};

// The search for the hand-off file name at start-up: fixes
// ctx.handOffName. Returns true when the lister's
// return file was found and deleted (the banner is then skipped).
bool searchHandOffName(AnalyserContext& ctx);
void showBanner(AnalyserContext& ctx);
// Resets the cycle, closes all files, disarms the trap, draws the menu and
// drops the keys typed ahead.
void enterMainMenu(AnalyserContext& ctx);
// Polls the keys until F10; F1 to F4 and F10 toggle their labels.
void readMenuKeys(AnalyserContext& ctx);
// Runs the chosen actions; returns true when the program is to end.
bool dispatch(AnalyserContext& ctx, const MenuActions& actions);
// Start-up, banner, and the menu loop until the program ends. Returns the
// exit status.
int runMainMenu(AnalyserContext& ctx, const MenuActions& actions);

}  // namespace korva
