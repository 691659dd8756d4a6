#pragma once
#include <vector>

#include "analyser/model/program_model.h"
#include "checks/finding.h"

namespace korva {

// A variable name that appears in one statement only, often a misspelling
// of another. Reserved words and input/output items are not variables;
// names inside DATA are never recorded as names.
std::vector<Finding> checkUsedOnce(const EngineModel& model);

}  // namespace korva
