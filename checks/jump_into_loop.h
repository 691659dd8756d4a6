#pragma once
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

// A GOTO, THEN, ELSE or ON ... GOTO that jumps into the body of a FOR or
// WHILE loop from outside it: from code that runs after the loop was left
// (its NEXT or WEND went on past it, or a jump left it for the code after
// it), or from code the loop's body never leads to. The loop's NEXT then
// counts on with a variable the loop no longer owns, or finds no loop at
// all. Code that the body jumps out to and that jumps back in, without the
// loop having been left, is the loop's own and not reported.
std::vector<Finding> checkJumpIntoLoop(const ProgramModel& model);

}  // namespace korva
