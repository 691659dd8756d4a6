#pragma once
// How control can pass between the lines of a program, as the checks that
// follow it need: the lines in the order BASIC runs them (sorted by
// number, the last definition of a number kept, as when BASIC loads the
// program), whether each line can fall into the next one, and the lines
// each one can jump to.
//
// The reading is cautious: whatever the text does not settle counts as a
// possible path, so a check built on it never calls reachable code dead.
#include <map>
#include <vector>

#include "analyser/model/program_model.h"

namespace korva {

struct FlowLine {
  long number = 0;
  size_t statement = 0;         // index into the model's statements
  bool fallsThrough = true;     // no GOTO, RETURN, END, ... ends it outside an IF
  bool returns = false;         // a RETURN stands somewhere in its code
  bool codeless = true;         // holds nothing that runs (remarks, DATA, blank)
  std::vector<size_t> jumps;    // GOTO, THEN, ELSE and ON ... GOTO targets
  std::vector<size_t> entries;  // every other way in: GOSUB, traps, RESUME, RUN, ...
};

struct ProgramFlow {
  std::vector<FlowLine> lines;
  std::map<long, size_t> index;  // statement number -> position in lines
};

ProgramFlow buildFlow(const EngineModel& model);

// The kinds that pass control to their target.
bool isJumpKind(ReferenceKind kind);
bool isCallKind(ReferenceKind kind);  // GOSUB, ON ... GOSUB, event traps
bool isFlowKind(ReferenceKind kind);

// The kinds whose target 0 means "none": ON ERROR GOTO 0, RESUME 0 and an
// event trap switched off with GOSUB 0.
bool zeroMeansNone(ReferenceKind kind);

}  // namespace korva
