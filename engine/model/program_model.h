#pragma once
// One model of a program, built by the engine, from which every export and
// every check is made: its lines, statements, statement-number references
// with their kind and place, names with what the cross-reference report
// says of them, and the diagnostics.
#include <optional>
#include <string>
#include <vector>

#include "engine/analysis/process_program.h"
#include "engine/analysis/processing_observer.h"
#include "platform/devices/disk.h"

namespace korva {

struct EngineStatement {
  long number = 0;    // the statement number the line defines
  long fileLine = 0;  // 1-based
  SourcePlace place;  // its digits; length 0 for an unnumbered line
};

struct EngineReference {
  long source = 0;  // the referring statement
  long target = 0;  // as written, saturating at 65530
  ReferenceKind kind = ReferenceKind::Other;
  SourcePlace place;
  bool invalid = false;  // above 65529
  bool missing = false;  // not invalid, and no line defines the target
};

enum class EngineNameCategory { ReservedWord, Variable, IoItem };

struct EngineName {
  std::string text;  // as the report shows it (display form, PC bytes)
  EngineNameCategory category = EngineNameCategory::Variable;
  int typeCode = 0;                 // the file's type code, 1 integer .. 6 input/output item
  bool array = false;               // an array name ("A()")
  std::string dimensions;           // the DIM subscript text, empty when none
  std::vector<long> statements;     // the statements that use it, ascending, as in the report
  std::vector<SourcePlace> places;  // every place it was recorded, in file order
};

struct EngineDiagnostic {
  DiagnosticKind kind = DiagnosticKind::SyntaxError;
  std::string text;
  long statement = 0;
  long fileLine = 0;
};

struct EngineStop {
  std::string message;  // "DIRECT STATEMENT IN FILE", "INVALID STATEMENT NUMBER"
  std::string line;
  long fileLine = 0;
};

struct EngineModel {
  std::string programName;                    // as given to buildProgramModel
  std::vector<std::string> lines;             // the source lines as read, without line ends
  std::vector<EngineStatement> statements;    // in file order
  std::vector<EngineReference> references;    // in file order
  std::vector<EngineName> names;              // in the report's order
  std::vector<EngineDiagnostic> diagnostics;  // in file order
  std::optional<EngineStop> stop;  // set when processing stopped; the rest holds what came before
};

// Builds the model of the program read from `source`: the real processing,
// with its cross-reference file kept in memory (nothing is written to
// disk). A stop is recorded in the model, not thrown; BasicError for a
// failed read or a program too large for the file format.
EngineModel buildProgramModel(TextReader& source, const ProcessingOptions& options,
                              const std::string& programName);

}  // namespace korva
