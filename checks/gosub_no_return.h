#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A line that GOSUB (or ON ... GOSUB, or an event trap) calls, from which
// no RETURN can be reached by running on and following GOTO, THEN, ELSE,
// ON ... GOTO, loops and the routines it calls (a call goes on only when
// the routine called can return). A routine every way through which ends
// the program (an exit handler: END, SYSTEM, RUN, CHAIN) leaks nothing
// and is not reported. Reported once per called line, at its first call.
std::vector<Finding> checkGosubNoReturn(const ProgramModel& model);

}  // namespace korva
