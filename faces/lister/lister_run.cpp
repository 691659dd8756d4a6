/*
 * Copies fixed slots of the hand-off record into named settings. The indexes must match the
 * record's order; options 0 and 3 are not taken over, and the values are not checked here.
 */
#include "faces/lister/lister_run.h"

namespace korva {

ListerSettings settingsFromHandOff(const HandOff& handOff) {
  ListerSettings s;
  s.listing = handOff.selected(MenuChoice::ListSource);
  s.screenReport = handOff.selected(MenuChoice::ScreenReport);
  s.printerReport = handOff.selected(MenuChoice::PrinterReport);
  s.runningNumbers = handOff.options[1];
  s.asStored = handOff.options[2];
  s.omitStatements = handOff.options[4];
  s.omitReservedWords = handOff.options[5];
  s.omitVariables = handOff.options[6];
  s.omitIoItems = handOff.options[7];
  s.sourceName = handOff.texts[0];
  s.xrefName = handOff.texts[1];
  return s;
}

}  // namespace korva
