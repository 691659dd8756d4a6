#pragma once
// What the flow graph needs to know of a BASIC source line beyond the
// engine's facts: whether a place stands after an IF, and whether the line
// ends in a statement that never goes on to the next line.
#include <string_view>

namespace korva {

// Whether an IF outside a string and before any remark stands before the
// 1-based `column` of the line.
bool standsAfterIf(std::string_view line, long column);

// Whether the line's last statement is an unconditional GOTO, RETURN, END,
// STOP, SYSTEM, RUN or CHAIN (a line with an IF never is: its ELSE or the
// failed condition goes on to the next line).
bool endsUnconditionally(std::string_view line);

// Whether the line holds a statement beyond its number: not blank, not
// only a remark.
bool holdsCode(std::string_view line);

// Whether the word at the 1-based `column` is the name of a DEF FN
// (DEF and blanks stand right before it).
bool followsDef(std::string_view line, long column);

// Whether the word at the 1-based `column` stands in a DIM statement.
bool inDimStatement(std::string_view line, long column);

}  // namespace korva
