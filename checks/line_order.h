#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A line whose number is below the numbered line before it: BASIC sorts
// the lines when it loads the program, so they run in another order than
// the file shows. An equal number is a duplicate, reported by its own check.
std::vector<Finding> checkLineOrder(const ProgramModel& model);

}  // namespace korva
