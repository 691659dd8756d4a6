#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A reference to a statement number no line defines. A target 0 where 0
// means "none" (ON ERROR GOTO 0, RESUME 0, an event trap's GOSUB 0) and
// the numbers of commands that name ranges or new numbers (LIST, DELETE,
// AUTO, RENUM, ...) are passed over.
std::vector<Finding> checkUndefinedLine(const ProgramModel& model);

}  // namespace korva
