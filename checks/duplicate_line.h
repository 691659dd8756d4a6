#pragma once
#include <vector>

#include "analyser/model/program_model.h"
#include "checks/finding.h"

namespace korva {

// A statement number defined more than once: each later definition is
// reported with the place of the first (BASIC keeps only the last one).
std::vector<Finding> checkDuplicateLine(const EngineModel& model);

}  // namespace korva
