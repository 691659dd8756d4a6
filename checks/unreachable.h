#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// Lines that nothing runs. The first line runs; a line that runs passes
// control to every line it jumps to, calls or sets a trap for, and to the
// next line unless it ends in GOTO, RETURN, END, STOP, SYSTEM, RUN, CHAIN
// or RESUME outside an IF. Each run of lines never reached is reported
// once, at its first line; remarks and DATA alone are not reported, as
// nothing in them would run.
std::vector<Finding> checkUnreachable(const ProgramModel& model);

}  // namespace korva
