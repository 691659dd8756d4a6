// The names of a program read from its statements: reserved words (the
// whole keyword table, and the words of statement syntax that the
// interpreter reads as letters: AS, OUTPUT, ALL, ...), variables and
// arrays with their type, every use with whether it gives a value, DIM
// subscripts, DEF FN functions and the input/output items (file numbers
// and file names).
#pragma once

#include "model/program_model.h"

namespace korva {

// Fills model.names and model.functions from model.code and model.flow.
void readNames(ProgramModel& model);

}  // namespace korva
