#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A variable name that appears in one statement only, often a misspelling
// of another. Reserved words and input/output items are not variables;
// names inside DATA are never recorded as names.
std::vector<Finding> checkUsedOnce(const ProgramModel& model);

}  // namespace korva
