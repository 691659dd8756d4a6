#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A statement number defined more than once: each later definition is
// reported with the place of the first (BASIC keeps only the last one).
std::vector<Finding> checkDuplicateLine(const ProgramModel& model);

}  // namespace korva
