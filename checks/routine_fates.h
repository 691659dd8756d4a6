#pragma once
// What becomes of each routine a GOSUB or an event trap enters: whether a
// RETURN can end it, and whether every way through it ends the program
// instead (an exit handler: END, SYSTEM, RUN or CHAIN). A call inside a
// routine goes on after it only when the routine called can return, so a
// routine whose inner GOSUB leaves by GOTO cannot return either.
#include <cstdint>
#include <vector>

#include "model/program_model.h"

namespace korva {

struct RoutineFate {
  std::uint32_t start = 0;   // its first statement
  bool trap = false;         // entered only by an event trap
  bool returns = false;      // a RETURN can be reached
  bool endsProgram = false;  // not returns, and every way through it ends the program
  std::vector<bool> body;    // per statement: run by the routine before it returns
};

// The routines of model.flow.routines, in their order.
std::vector<RoutineFate> routineFates(const ProgramModel& model);

}  // namespace korva
