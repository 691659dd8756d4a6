#pragma once
// The engine's entry: the whole processing of one source program into its
// cross-reference file, with an observer that is told everything a person
// may be shown. Knows nothing of terminals.
#include <memory>
#include <string>

#include "engine/analysis/processing_observer.h"
#include "platform/devices/disk.h"

namespace korva {

struct ProcessingOptions {
  int level = 2;            // reserved-word level, 1 to 3
  bool unnumbered = false;  // lines without a number belong to the statement before
  std::string date;         // "MM-DD-YYYY", recorded in the header
  std::string time;         // "HH:MM:SS"
  std::string sourceName;   // recorded in the header, cut after kSourceNameLength characters
};

// Analyses the program read from `source` (open at its first line) and
// writes its cross-reference file into `xref`, the same bytes the menu's
// processing writes. Throws FatalStop at a line without a valid number
// (the file keeps its incomplete mark), BasicError for a failed file
// operation or a program too large for the file format (6, 63), and
// whatever the observer's checkpoint throws. A level outside 1 to 3 is
// error 5, before anything is read or written.
void processProgram(TextReader& source, RecordFile& xref, const ProcessingOptions& options,
                    ProcessingObserver& observer);

// The same processing in two steps, for a caller that wants the file made
// complete even after a stop: run() is processProgram, and after a
// FatalStop finishAfterStop() flushes what the lines before the stop
// recorded and writes the complete header.
class ProgramProcessing {
 public:
  ProgramProcessing(RecordFile& xref, const ProcessingOptions& options,
                    ProcessingObserver& observer);
  ~ProgramProcessing();
  ProgramProcessing(const ProgramProcessing&) = delete;
  ProgramProcessing& operator=(const ProgramProcessing&) = delete;

  void run(TextReader& source);
  void finishAfterStop();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace korva
