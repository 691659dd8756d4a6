#pragma once
// The lister's run: its settings from the hand-off file, the devices it
// works with, and the little state that lives for the whole run.
#include <string>

#include "platform/devices/disk.h"
#include "platform/devices/guard.h"
#include "platform/devices/printer.h"
#include "platform/terminal/console.h"
#include "formats/xref/handoff_file.h"
#include "faces/lister/lister_error_handler.h"

namespace korva {

// Thrown by the F10 trap handler and by the error recovery when the lister
// gives up: the work is abandoned and the return to the analyser runs.
struct ReturnToAnalyser {};

struct ListerSettings {
  int listing = 0;        // F2: the program listing
  int screenReport = 0;   // F3: the report on the screen
  int printerReport = 0;  // F4: the report on the printer
  // The options of the typed names, each the position of its letter in the
  // name's suffix, 0 when absent (see SourceOptions and XrefOptions).
  int runningNumbers = 0;     // N of the source name: the listing numbers its lines
  int asStored = 0;           // S of the source name: lines listed unchanged
  int omitStatements = 0;     // S R V I of the cross-reference name: above 0 leaves
  int omitReservedWords = 0;  // the report's section out
  int omitVariables = 0;
  int omitIoItems = 0;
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
  long handOffNumber = kFirstHandOffNumber;
  std::string handOffName;  // the return file is written under this name
  bool paperPromptFlag = true;
  bool continuousMode = false;
  // The work was left with F10 or a give-up of the error recovery.
  bool abandoned = false;
};

}  // namespace korva
