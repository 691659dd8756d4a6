// How control passes between the statements of a program, read statically
// the way the interpreter runs it: the lines in the order it keeps them
// (by number, a later line of the same number replacing the earlier), what
// each statement can run next, the calls and their returns, the routines a
// GOSUB or an event trap enters, and the FOR/NEXT and WHILE/WEND pairs.
//
// The reading is cautious where the text does not settle a path: a check
// built on it never calls code dead that can run.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "reading/interpreter/statements.h"
#include "reading/interpreter/tokeniser.h"

namespace korva {

// One line of the program as the flow reads it, in file order.
struct FlowLineInput {
  long number = 0;
  // False for a line without a number (read with --unnumbered): it goes
  // with the numbered line before it.
  bool numbered = true;
  std::string_view text;
  std::span<const Piece> pieces;
  LineStatementsView statements;
};

enum class StatementEdgeKind : std::uint8_t {
  Next,  // on to the statement that runs after it (a GOSUB's return point too)
  Jump,  // GOTO, THEN n, ELSE n, ON ... GOTO, RETURN n, RESUME n, RUN n, CHAIN's line
  Call,  // GOSUB, ON ... GOSUB: into a routine that returns to the Next edge
  Trap,  // ON ERROR GOTO, ON KEY/TIMER/... GOSUB: entered when the event comes
  Loop,  // NEXT back into its loop, FOR and WHILE past their loop's end, WEND to its WHILE
};

inline constexpr std::uint32_t kNoOperand = 0xFFFFFFFFu;

struct StatementEdge {
  std::uint32_t from = 0, to = 0;  // statements, numbered over the whole program
  StatementEdgeKind kind = StatementEdgeKind::Next;
  bool conditional = false;  // taken only on a condition (IF, ON ... GOTO's list, a loop's test)
  std::uint32_t operand = kNoOperand;  // the line-number operand it follows, over the program
};

enum class LoopKind : std::uint8_t { For, While };

struct FlowLoop {
  LoopKind kind = LoopKind::For;
  std::uint32_t open = kNoStatement;   // the FOR or WHILE
  std::uint32_t close = kNoStatement;  // its NEXT or WEND; kNoStatement when none comes
  std::string variable;                // FOR's variable in capitals with its type sign
};

struct FlowRoutine {
  std::uint32_t start = 0;  // the first statement of the line a GOSUB or a trap enters
  bool trap = false;        // entered only by an event trap (ON KEY ... GOSUB)
  bool returns = false;     // a RETURN can be reached from its start without leaving it
};

struct ProgramFlow {
  std::vector<std::uint32_t> lineStart;      // first statement of each line; one more at the end
  std::vector<std::uint32_t> statementLine;  // per statement, the line that holds it
  std::vector<std::uint32_t> runOrder;   // the lines kept, in the order the interpreter runs them
  std::vector<bool> kept;                // per line: not replaced by a later line of its number
  std::vector<StatementEdge> edges;      // sorted by `from`
  std::vector<std::uint32_t> edgeStart;  // per statement, its first edge; one more at the end
  std::vector<bool> ends;                // per statement: never runs on into another
  std::vector<FlowLoop> loops;           // in run order of their opening statement
  // NEXT and WEND statements that close no loop ("NEXT without FOR").
  std::vector<std::uint32_t> unmatchedCloses;
  std::vector<FlowRoutine> routines;        // by start in run order
  std::vector<std::uint32_t> operandStart;  // per line, its first operand over the program
};

ProgramFlow buildProgramFlow(const std::vector<FlowLineInput>& lines);

// The line (an index into the input) that holds statement `s`.
std::uint32_t lineOfStatement(const ProgramFlow& flow, std::uint32_t s);

// The statements reached from the start of the program along every edge.
std::vector<bool> reachedStatements(const ProgramFlow& flow);

// The statements a routine reaches from `start` before its RETURNs,
// without entering the routines it calls, in ascending order.
std::vector<std::uint32_t> routineBody(const ProgramFlow& flow, std::uint32_t start);

// The same for routine after routine of one program, in room kept from one
// to the next: the body holds until the next is asked for, in the order
// its statements were reached.
class RoutineBodies {
 public:
  explicit RoutineBodies(const ProgramFlow& flow);
  const std::vector<std::uint32_t>& of(std::uint32_t start);

 private:
  const ProgramFlow& flow_;
  std::vector<std::uint32_t> walked_;  // per statement, the last walk that came to it
  std::uint32_t walk_ = 0;
  std::vector<std::uint32_t> body_, work_;
};

}  // namespace korva
