#pragma once
#include <vector>

#include "analyser/model/program_model.h"
#include "checks/finding.h"

namespace korva {

// A line whose number is below the numbered line before it: BASIC sorts
// the lines when it loads the program, so they run in another order than
// the file shows. An equal number is a duplicate, reported by its own check.
std::vector<Finding> checkLineOrder(const EngineModel& model);

}  // namespace korva
