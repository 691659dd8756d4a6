#pragma once
// The executable text of a source line as the checks and the renumbering
// read it: which bytes are code, and which belong to a string literal, a
// remark or the items of a DATA statement, where a number is never a
// statement-number reference and nothing runs.
#include <string>
#include <string_view>
#include <vector>

#include "analyser/model/program_model.h"

namespace korva {

enum class TextPart : char { Code = 'c', String = 's', Remark = 'r', Data = 'd' };

// The part each byte of `text` belongs to. A string runs from a double
// quote to the next or the end of the line; a remark from REM (at the
// start of a statement or after THEN or ELSE) or an apostrophe to the end;
// DATA items up to the next colon outside quotes.
std::vector<TextPart> textParts(std::string_view text);

// The statements of `text` split at colons, in capitals and without
// leading blanks, with the contents of strings left out (their quotes
// stay), remarks dropped, and a DATA statement left empty.
std::vector<std::string> codeStatements(std::string_view text);

// The text of the model's line after the statement's number.
std::string_view textAfterNumber(const EngineModel& model, const EngineStatement& statement);

// True when the reference's digits stand in code, not in a string, a
// remark or DATA items.
bool inCode(const EngineModel& model, const SourcePlace& place);

// True when `statement` begins with the reserved word `word` (given in
// capitals); blanks are allowed after GO of GOTO and GOSUB as BASIC allows.
bool beginsWithWord(std::string_view statement, std::string_view word);

}  // namespace korva
