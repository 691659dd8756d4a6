/*
 * Finds statements that are not reached although an earlier one on their line is. The flow walk
 * first gives a reached flag for the statements of the whole program; the kept lines are then
 * scanned from left to right, remembering the last reached statement. That statement decides
 * whether there is a finding and also supplies the reason in its text.
 */
#include "checks/dead_after_jump.h"

#include "checks/flow_walk.h"
#include "reading/interpreter/keyword_tokens.h"

namespace korva {

namespace {

// Why the statement after `before` never runs.
std::string because(const ProgramModel& model, std::uint32_t before) {
  const Statement& s = statementAt(model, before);
  const ModelCodeLine& line = codeLineOf(model, before);
  const std::string number = std::to_string(line.number);
  if (s.keyword == keywordTokens().if_ && s.operandCount > 0) {
    const LineOperand& then = line.code.operands[s.firstOperand];
    if (then.kind == LineRefKind::Then) {
      return "the rest of line " + number + " belongs to THEN " + std::to_string(then.target) +
             ", which jumps away whenever the condition holds";
    }
  }
  const KeywordTokens& k = keywordTokens();
  const std::string where = " before it on line " + number;
  if (s.isElse && s.operandCount > 0) {
    return "ELSE " + std::to_string(line.code.operands[s.firstOperand].target) + where +
           " jumps away";
  }
  const std::string word(keywordOfStatement(model, before));
  if (s.keyword == k.goto_) return "the GOTO" + where + " jumps away";
  if (s.keyword == k.end || s.keyword == k.system)
    return "the " + word + where + " ends the program";
  if (s.keyword == k.return_) return "the RETURN" + where + " returns first";
  return "the " + word + where + " never goes on to it";
}

// The first statement of the line that cannot run after one that runs, if any.
void deadOnLine(const ProgramModel& model, std::uint32_t line, const std::vector<bool>& reached,
                std::vector<Finding>& out) {
  const ProgramFlow& flow = model.flow;
  std::uint32_t lastReached = kNoStatement;
  for (std::uint32_t s = flow.lineStart[line]; s < flow.lineStart[line + 1]; ++s) {
    if (reached[s]) {
      lastReached = s;
      continue;
    }
    // With no reached statement so far the dead code does not follow from a jump on this line, so
    // nothing is reported. The scan goes on after a skipped statement, since a later one may still
    // count.
    if (lastReached == kNoStatement || runsNothing(model, s) || !flow.ends[lastReached] ||
        statementAt(model, lastReached).keyword == keywordTokens().stop) {
      continue;
    }
    StatementPlace place = placeOfStatement(model, s);
    out.push_back({place.fileLine, place.column,
                   "'" + statementText(model, s) + "' never runs: " + because(model, lastReached)});
    // In 10 GOTO 30: PRINT 1: PRINT 2 only PRINT 1 is reported.
    return;
  }
}

}  // namespace

std::vector<Finding> checkDeadAfterJump(const ProgramModel& model) {
  std::vector<Finding> out;
  const ProgramFlow& flow = model.flow;
  if (flow.runOrder.empty()) return out;
  std::vector<bool> reached = reachedStatements(flow);
  // lineStart has one entry more than there are lines. Adding 1 to line, not taking 1 from size(),
  // keeps an empty table from wrapping round to a huge bound.
  for (std::uint32_t line = 0; line + 1 < flow.lineStart.size(); ++line) {
    if (flow.kept[line]) deadOnLine(model, line, reached, out);
  }
  return out;
}

}  // namespace korva
