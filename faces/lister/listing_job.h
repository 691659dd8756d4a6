#pragma once
// The program listing as the interactive lister prints it: the listing's
// printed lines (report/program_listing.h) sent to the printer through the
// lister's error recovery, each printed line a boundary for the F10 trap.
#include <string>

#include "platform/devices/disk.h"
#include "platform/devices/guard.h"
#include "platform/devices/printer.h"
#include "platform/terminal/console.h"
#include "report/program_listing.h"

namespace korva {

struct ListingJob {
  Console& console;        // F10 trap boundary per printed line: console.checkTrap()
  Disk& disk;              // the source program file is opened through it
  Printer& printer;        // the sink applies the 80-column rule
  ErrorHandler& errors;    // the lister's error handler
  int runningNumbers = 0;  // above 0: running line numbers
  int asStored = 0;        // not 0: lines printed as they stand
  std::string sourceName;  // as in the hand-off file, e.g. "B:PROG.BAS"
};

// Prints the whole source program file, from the clock reading and the
// first heading to the empty lines that complete the last page. The paper
// prompt and the printer check are the caller's. Every printed line is a
// boundary for the F10 trap and goes through the error handler, so that a
// printer failure prints the whole line again. The printer is opened when
// it is not open yet and left open for a report that may follow.
void printProgramListing(ListingJob& run);

}  // namespace korva
