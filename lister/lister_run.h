#pragma once
// The lister's run: its settings from the hand-off file, the devices it
// works with, and the little state that lives for the whole run.
#include <string>

#include "common/devices/disk.h"
#include "common/devices/guard.h"
#include "common/devices/printer.h"
#include "common/terminal/console.h"
#include "common/xref/handoff_file.h"
#include "lister/lister_error_handler.h"

namespace korva {

// Thrown by the F10 trap handler and by the error recovery when the lister
// gives up: the work is abandoned and the return to the analyser runs.
struct ReturnToAnalyser {};

struct ListerSettings {
  int listing = 0;        // F2: the program listing
  int screenReport = 0;   // F3: the report on the screen
  int printerReport = 0;  // F4: the report on the printer
  int nOption = 0;        // source name options of the listing
  int sOption = 0;
  int xrefS = 0;  // cross-reference name options: above 0 leaves a section out
  int xrefR = 0;
  int xrefV = 0;
  int xrefI = 0;
  std::string sourceName;
  std::string xrefName;

  // The printer is used when the listing or the printed report is chosen.
  bool printerUsed() const { return listing != 0 || printerReport != 0; }
};

ListerSettings settingsFromHandOff(const HandOff& handOff);

struct ListerRun {
  ListerRun(Console& c, Disk& d, Printer& p, ListerErrorHandler& e)
      : console(c), disk(d), printer(p), errors(e) {}

  Console& console;
  Disk& disk;
  Printer& printer;
  ListerErrorHandler& errors;
  ListerSettings settings;
  bool settingsRead = false;
  bool handOffFound = false;  // the search found the file with the magic
  long handOffNumber = 101;
  std::string handOffName;  // the return file is written under this name
  bool paperPromptFlag = true;
  bool continuousMode = false;
};

}  // namespace korva
