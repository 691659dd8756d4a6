#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A statement that can never run although its line runs: it stands after
// a GOTO, RETURN, END, ... on the same line, or in the THEN branch of an
// IF whose THEN already jumps to a line ("IF A THEN 100: PRINT" never
// prints: when A holds, THEN 100 jumps; when not, the rest of the line is
// skipped). Reported once per line, at the first such statement; remarks
// are passed over, and nothing after STOP, which CONT goes on from.
std::vector<Finding> checkDeadAfterJump(const ProgramModel& model);

}  // namespace korva
