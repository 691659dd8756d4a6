#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A line longer than the interpreter's LOAD takes (255 characters): LOAD
// stops there with "Line buffer overflow", and the rest of the program is
// lost. Reported at the first character past the limit.
std::vector<Finding> checkLongLine(const ProgramModel& model);

}  // namespace korva
