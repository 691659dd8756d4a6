#pragma once
// The paper prompt and the printer check, shared by the program listing
// and the printed report.
#include "platform/devices/guard.h"
#include "platform/devices/printer.h"
#include "faces/lister/lister_run.h"

namespace korva {

// Asks for paper, waits for the space bar, then checks the printer; clears
// the paper prompt flag so that it is asked once per run.
void paperPrompt(ListerRun& run);

// Opens the printer and closes it again, writing nothing; a printer that is
// not ready goes to the error recovery, which repeats the whole check.
void printerCheck(Printer& printer, ErrorHandler& errors);

}  // namespace korva
