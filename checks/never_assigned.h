#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A variable that the program reads but never gives a value: no LET or
// assignment, INPUT, LINE INPUT, READ, FOR, FIELD, SWAP, GET of graphics,
// MID$ assignment, nor COMMON (a chained program's values). It is always
// 0 or "", so the conditions on it never change: usually the name of
// another variable misspelt, or a line that gave it a value was lost.
// Names that differ only in their type sign count as one (A and A! are
// often the same variable); names passed to CALL or to graphics GET and
// PUT, which machine code may fill, ERASE's arrays, DEF FN's parameters,
// LINE's box letters and text after GOSUB's line number are passed over.
// Reported once, at the first read.
std::vector<Finding> checkNeverAssigned(const ProgramModel& model);

}  // namespace korva
