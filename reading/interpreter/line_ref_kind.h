#pragma once
// The kinds of line-number reference, the one vocabulary of both readings:
// the 1986 analysis records its references with them (it never meets the
// last two), the interpreter's reading its line-number operands.
#include <cstdint>
#include <string_view>

namespace korva {

// What a line-number operand is to its statement.
enum class LineRefKind : std::uint8_t {
  Goto,
  Gosub,
  Then,
  Else,
  Restore,
  Resume,
  Return,
  Run,
  Erl,
  List,
  Llist,
  Delete,
  Edit,
  Renum,
  Auto,
  ChainDelete,   // CHAIN ... DELETE a-b
  OnGoto,        // ON x GOTO a, b, c
  OnGosub,       // ON x GOSUB a, b, c
  OnErrorGoto,   // ON ERROR GOTO a
  OnEventGosub,  // ON KEY/TIMER/COM/PEN/PLAY/STRIG (...) GOSUB a
  Chain,         // CHAIN "PROG", a: the other program starts at its line a
  ChainMerge,    // CHAIN MERGE "PROG", a: the merged program goes on at a
  Other,
};

// Lower-case name for messages and exports ("goto", "on-gosub", "chain-merge").
std::string_view lineRefKindName(LineRefKind kind);

}  // namespace korva
