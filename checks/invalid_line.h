#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A reference to a number above 65529, which no line can have.
std::vector<Finding> checkInvalidLine(const ProgramModel& model);

}  // namespace korva
