#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// Loops whose two ends do not meet, in a static reading of the flow: a
// NEXT that no FOR runs before ("NEXT without FOR"), a NEXT naming a
// variable whose FOR is not open there (another loop's, or none), a WEND
// without WHILE, and a FOR or WHILE that no NEXT or WEND can close. A loop
// counts as open at a statement when some path from its FOR or WHILE
// reaches the statement without leaving the loop through its end, so a
// loop with two NEXTs (one in an IF) is whole.
std::vector<Finding> checkForNext(const ProgramModel& model);

}  // namespace korva
