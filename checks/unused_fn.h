#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A function defined with DEF FN that no statement calls. Names are
// compared without their type mark, so FNA and FNA! count as one.
std::vector<Finding> checkUnusedFn(const ProgramModel& model);

}  // namespace korva
