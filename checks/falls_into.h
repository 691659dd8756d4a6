#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A routine that runs on, without a jump, into the first line of another
// routine: the second routine's code then runs as part of the first, and
// its RETURN ends both. Sometimes meant (two entries to one routine),
// often a lost RETURN: a note, at the statement that runs on.
std::vector<Finding> checkFallsInto(const ProgramModel& model);

}  // namespace korva
