#pragma once
// What the engine tells the face that runs it. The analysis and the
// cross-reference writer never draw, beep or wait: they call an observer
// for everything a person may be shown or asked, and the face decides what
// that looks like (the menu paints the 80x25 screen, the command line
// writes "file:line: warning: text" to standard error).
//
// Every call is cheap for the engine: texts are views into its own
// buffers, valid only during the call, so an observer that keeps them
// copies them.
#include <stdexcept>
#include <string>
#include <string_view>

#include "reading/interpreter/line_ref_kind.h"
#include "reading/interpreter/source_place.h"

namespace korva {

enum class DiagnosticKind {
  SyntaxError,       // "SYNTAX ERROR IN STATEMENT  n "
  MissingParameter,  // "MISSING PARAMETER IN STATEMENT  n "
  InvalidParameter,  // "INVALID PARAMETER IN STATEMENT  n "
  CommandCaution,    // "** CAUTION ** - STATEMENT NO. ... CONTAINS A COMMAND...  w"
  IncompleteString,  // "INCOMPLETE CHARACTER STRING IN STATEMENT ..."
};

struct Diagnostic {
  DiagnosticKind kind;
  std::string_view text;  // exactly as the screen shows it
  long statement = 0;     // the statement it belongs to
  long fileLine = 0;      // the line of the file it came from
};

// Every diagnostic but the incomplete string: after one of them the
// processing screen waits for the space bar at the end.
inline bool isStatementDiagnostic(DiagnosticKind kind) {
  return kind != DiagnosticKind::IncompleteString;
}

// The word a statement-number reference belongs to: the kinds of the
// interpreter's reading, of which the analysis never records CHAIN's line.
using ReferenceKind = LineRefKind;

struct ReferenceEvent {
  long source = 0;       // the statement that refers
  long target = 0;       // the number as written, saturating at 65530
  bool invalid = false;  // target above 65529: recorded as the invalid target
  ReferenceKind kind = ReferenceKind::Other;
  SourcePlace place;  // the digits as written, leading zeros included
};

struct DefinitionEvent {
  long statement = 0;  // the number the line defines
  SourcePlace place;   // its digits; length 0 for an unnumbered line (N option)
};

struct NameEvent {
  long statement = 0;
  std::string_view name;  // as recorded in the cross-reference file
  SourcePlace place;      // where its first word stands in the line
};

// A stop of the whole processing: a line without a valid statement number.
// The menu shows it full screen and waits for F10; the command line
// reports "file:line: error: message".
struct FatalStop : std::runtime_error {
  FatalStop(std::string message, std::string line, long fileLine)
      : std::runtime_error(message), line(std::move(line)), fileLine(fileLine) {}
  std::string line;  // the source line as analysed (in capitals with the N option)
  long fileLine;
};

// A step of a batch's flush: its references are sorted, then written (or
// merged into what earlier batches wrote) onto the disk, names before
// statements when written, statements before names when sorted.
enum class FlushStep { Sorting, Writing };

struct ProgressEvent {
  FlushStep step = FlushStep::Sorting;
  bool final = false;       // the batch that ends the program
  bool merging = false;     // Writing: into what earlier batches wrote
  bool statements = false;  // statement references, else name references
  friend bool operator==(const ProgressEvent&, const ProgressEvent&) = default;
};

// The words of a flush step as the processing screen tells them, e.g.
// "ALL STATEMENTS PROCESSED - SORTING STATEMENT REFERENCES"; a face
// places them.
std::string progressWords(const ProgressEvent& event);

class ProcessingObserver {
 public:
  virtual ~ProcessingObserver() = default;
  // A source line is about to be analysed (the status line shows it).
  virtual void lineStarted(std::string_view /*line*/, long /*fileLine*/) {}
  virtual void statementDefined(const DefinitionEvent& /*event*/) {}
  virtual void referenceRecorded(const ReferenceEvent& /*event*/) {}
  virtual void nameRecorded(const NameEvent& /*event*/) {}
  virtual void diagnostic(const Diagnostic& /*d*/) {}
  // A flush step begins.
  virtual void progress(const ProgressEvent& /*event*/) {}
  // A batch has been merged onto the disk (the menu sounds its tone).
  virtual void batchWritten() {}
  // A boundary between steps (a line read, a record read or written):
  // the menu looks for F10 here and may throw to abandon the processing.
  virtual void checkpoint() {}
  // The final flush has written the complete header.
  virtual void processingEnded() {}
};

}  // namespace korva
