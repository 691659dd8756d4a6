#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A line that GOSUB (or ON ... GOSUB, or an event trap) calls, from which
// no RETURN can be reached by running on and following GOTO, THEN, ELSE
// and ON ... GOTO jumps. Reported once per called line, at its first call.
std::vector<Finding> checkGosubNoReturn(const ProgramModel& model);

}  // namespace korva
