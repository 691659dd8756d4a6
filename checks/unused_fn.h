#pragma once
#include <vector>

#include "analyser/model/program_model.h"
#include "checks/finding.h"

namespace korva {

// A function defined with DEF FN that no statement calls. Names are
// compared without their type mark, so FNA and FNA! count as one.
std::vector<Finding> checkUnusedFn(const EngineModel& model);

}  // namespace korva
