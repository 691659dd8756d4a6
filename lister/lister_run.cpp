/*
 * Copies the menu choices, option values and two names of the hand-off into the lister's settings.
 * Option indexes 0 and 3 are not copied, so the numbering has gaps.
 */
#include "lister/lister_run.h"

namespace korva {

ListerSettings settingsFromHandOff(const HandOff& handOff) {
  ListerSettings s;
  s.listing = handOff.selected(MenuChoice::ListSource);
  s.screenReport = handOff.selected(MenuChoice::ScreenReport);
  s.printerReport = handOff.selected(MenuChoice::PrinterReport);
  s.nOption = handOff.options[1];
  s.sOption = handOff.options[2];
  s.xrefS = handOff.options[4];
  s.xrefR = handOff.options[5];
  s.xrefV = handOff.options[6];
  s.xrefI = handOff.options[7];
  s.sourceName = handOff.texts[0];
  s.xrefName = handOff.texts[1];
  return s;
}

}  // namespace korva
