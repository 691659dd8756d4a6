// The statements of one line as the interpreter runs them, read from the
// tokeniser's pieces: where each statement begins and ends (at a colon, at
// THEN and at ELSE), the keyword it begins with, the IF whose branch it
// belongs to, and every line-number operand with its kind and place.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "reading/interpreter/line_ref_kind.h"
#include "reading/interpreter/tokeniser.h"

namespace korva {

// The kinds that pass control to their target when the statement runs.
bool isJumpKind(LineRefKind kind);  // GOTO, THEN, ELSE, ON ... GOTO, RETURN n, RESUME n, RUN n
bool isCallKind(LineRefKind kind);  // GOSUB, ON ... GOSUB, event traps
bool isFlowKind(LineRefKind kind);  // jumps, calls, ON ERROR GOTO and CHAIN's line

// 24 bytes, as Statement is 32: a program's model keeps one for every
// operand and statement.
struct LineOperand {
  long target = 0;                       // the line number as the interpreter reads it
  std::uint32_t piece = 0;               // the piece of the line that holds it
  std::uint32_t column = 0, length = 0;  // its place in the line as read
  LineRefKind kind = LineRefKind::Other;
  // Stored as a line-number token, so the interpreter's RENUM rewrites it;
  // CHAIN's line is an ordinary constant and stays as written.
  bool stored = true;
  // A target 0 that means "none": ON ERROR GOTO 0, RESUME 0, and an event
  // trap switched off with GOSUB 0.
  bool off = false;
};
static_assert(sizeof(LineOperand) <= 24);

inline constexpr std::uint32_t kNoStatement = 0xFFFFFFFFu;

struct Statement {
  std::uint16_t keyword = 0;  // token of its first keyword; 0 for an assignment or an empty one
  bool inElse = false;        // in the ELSE branch of `owner`
  bool isElse = false;        // the ELSE marker that opens a branch
  std::uint32_t firstPiece = 0, pieceCount = 0;
  std::uint32_t column = 0;  // of its first piece (of the colon before an empty statement)
  std::uint32_t firstOperand = 0, operandCount = 0;  // in LineStatements::operands
  // The IF (an index in the line's statements) whose THEN or ELSE branch
  // holds this statement, kNoStatement outside any.
  std::uint32_t owner = kNoStatement;
  // IF only: the ELSE statement of its own ELSE branch, kNoStatement when
  // it has none.
  std::uint32_t elseStatement = kNoStatement;
};
static_assert(sizeof(Statement) <= 32);

struct LineStatements {
  std::vector<Statement> statements;  // at least one: a line with no text has one empty statement
  std::vector<LineOperand> operands;
};

// A line's statements kept elsewhere: a program's model holds the
// statements and operands of all its lines in one array each.
struct LineStatementsView {
  std::span<const Statement> statements;
  std::span<const LineOperand> operands;
};

LineStatementsView viewOf(const LineStatements& statements);

// The statements of `line`, which readLine read as `reading`.
LineStatements readStatements(const LineReading& reading, std::string_view line);

// readStatements for line after line of a program: read into room kept from
// one line to the next, each result holding just the room it takes.
class StatementsReader {
 public:
  LineStatements read(const LineReading& reading, std::string_view line);
  // The same for the pieces of a line, its statements and operands
  // appended to `statements` and `operands` (their indices in the line
  // stay the line's own); the view holds them until either next grows.
  LineStatementsView readAppending(std::span<const Piece> pieces, std::string_view line,
                                   std::vector<Statement>& statements,
                                   std::vector<LineOperand>& operands);

 private:
  const LineStatements& readHere(std::span<const Piece> pieces, std::string_view line);

  LineStatements scratch_;
  std::vector<std::uint32_t> pending_;
};

// The keyword text of a token ("GOTO", "MKI$"); empty for no keyword.
std::string_view tokenText(std::uint16_t token);

// The token of a keyword given in capitals; 0 when there is none.
std::uint16_t tokenOf(std::string_view keyword);

}  // namespace korva
