/*
 * Walks the lines in the order they run and gathers neighbouring lines of which no statement is
 * reached into one finding. The reached marks are kept per statement, so flow.lineStart turns them
 * into an answer per line before the runs are cut.
 */
#include "checks/unreachable.h"

namespace korva {

namespace {

Finding deadRun(const ProgramModel& model, std::uint32_t first, std::uint32_t last) {
  const ModelCodeLine& a = model.code[first];
  const ModelCodeLine& b = model.code[last];
  // Indexed by line, as model.code is, and not by the statement indices of model.flow.
  const ModelStatement& s = model.statements[first];
  std::string text = a.number == b.number ? "line " + std::to_string(a.number) + " is"
                                          : "lines " + std::to_string(a.number) + "-" +
                                                std::to_string(b.number) + " are";
  return {s.place.fileLine, s.place.column,
          text + " never run: no jump reaches " + std::to_string(a.number) +
              " and the line before does not run on into it"};
}

}  // namespace

std::vector<Finding> checkUnreachable(const ProgramModel& model) {
  const ProgramFlow& flow = model.flow;
  std::vector<Finding> out;
  const std::vector<bool> reached = reachedStatements(flow);
  auto lineReached = [&](std::uint32_t line) {
    for (std::uint32_t s = flow.lineStart[line]; s < flow.lineStart[line + 1]; ++s) {
      if (reached[s]) return true;
    }
    return false;
  };
  const auto& order = flow.runOrder;
  for (size_t i = 0; i < order.size();) {
    if (lineReached(order[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    bool code = false;
    // Line order[i] is not reached, so end moves at least one past i: order[end - 1] is in the run
    // and the outer loop always advances.
    for (; end < order.size() && !lineReached(order[end]); ++end) {
      code = code || holdsCode(model.code[order[end]]);
    }
    if (code) out.push_back(deadRun(model, order[i], order[end - 1]));
    i = end;
  }
  return out;
}

}  // namespace korva
