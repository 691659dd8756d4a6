#pragma once
#include <vector>

#include "analyser/model/program_model.h"
#include "checks/finding.h"

namespace korva {

// A reference to a number above 65529, which no line can have.
std::vector<Finding> checkInvalidLine(const EngineModel& model);

}  // namespace korva
