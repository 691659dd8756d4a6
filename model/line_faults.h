#pragma once
// The faults of a program's own line numbers, which `check` reports and
// `renum` refuses: a number defined again (the interpreter keeps the later
// line) and a line whose number is below the one before it (the
// interpreter sorts it there).
#include <string>
#include <vector>

#include "model/program_model.h"

namespace korva {

struct LineFault {
  const ModelStatement* line = nullptr;  // the line at fault
  std::string text;  // "line 20 is defined again (first at 3:1); only this one is kept"
};

std::vector<LineFault> duplicateLines(const ProgramModel& model);

// "line 20 follows line 30; BASIC sorts it before that line"
std::vector<LineFault> linesOutOfOrder(const ProgramModel& model);

}  // namespace korva
