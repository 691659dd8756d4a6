#pragma once
// The executable text of a source line as the checks read it: split into
// statements at colons, upper-cased, with the contents of string literals
// blanked, and without remarks or DATA items, which never run.
#include <string>
#include <string_view>
#include <vector>

#include "analyser/model/program_model.h"

namespace korva {

// The statements of `text` (a line after its statement number), each
// without leading blanks. Everything from REM or an apostrophe on is
// dropped, and a DATA statement leaves an empty statement.
std::vector<std::string> codeStatements(std::string_view text);

// The text of the model's line after the statement's number.
std::string_view textAfterNumber(const ProgramModel& model, const ModelStatement& statement);

// True when `statement` begins with the reserved word `word` (given in
// capitals); blanks are allowed after GO of GOTO and GOSUB as BASIC allows.
bool beginsWithWord(std::string_view statement, std::string_view word);

}  // namespace korva
