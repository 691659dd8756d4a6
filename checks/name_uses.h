#pragma once
// What the checks of names share: which uses of a name the interpreter
// really reads, which names the text leaves in doubt, and the name an
// array has when a statement names it without subscripts.
#include <string>

#include "model/program_model.h"

namespace korva {

// A name that is or begins with a keyword ("INPUT", "TOQ1", "ANDC1"):
// whether the interpreter reads the keyword and a shorter name there is in
// doubt.
bool beginsWithKeyword(const ModelName& name);

// The name without its type sign, DIM subscripts or DEF type mark, "()"
// ending an array: names that may be one variable share it.
std::string familyOf(const ModelName& name);

// A use that names no variable the program runs with: text after GOSUB's
// or GOTO's line number (RETURN skips it, GOTO never gets there), the
// letter ranges of DEFINT and its kind, LINE's box letters B and BF, and
// the names of a statement the reading did not settle (one that begins
// with a keyword run into a name, or an expression standing alone, such as
// a remark that lost its REM).
bool notAVariable(const ProgramModel& model, const ModelName& name, const NameUse& use);

// A statement the reading did not settle: one that begins with a keyword
// run into a name ("INPUT#1,A$" read as the name INPUT#), or an expression
// standing alone ("X9 AND Y9 ARE STORED VALUES", a remark that lost its
// REM). What it does with its names is not known.
bool unsettledStatement(const ProgramModel& model, std::uint32_t s);

// A use in a statement that names whole arrays without subscripts: ERASE,
// graphics GET and PUT, CALL, COMMON and CHAIN.
bool namesWholeArrays(const ProgramModel& model, const NameUse& use);

}  // namespace korva
