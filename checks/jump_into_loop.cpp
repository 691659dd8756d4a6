#include "checks/jump_into_loop.h"

#include <algorithm>
#include <optional>
#include <set>

#include "checks/flow_walk.h"

namespace korva {

namespace {

bool isPlainJump(const ProgramModel& model, const StatementEdge& e) {
  if (e.kind != StatementEdgeKind::Jump || e.operand >= model.references.size()) return false;
  LineRefKind kind = model.references[e.operand].kind;
  return kind == LineRefKind::Goto || kind == LineRefKind::Then || kind == LineRefKind::Else ||
         kind == LineRefKind::OnGoto;
}

// The edges by which control leaves the loop: past its end from the FOR or
// WHILE, and on from its NEXT.
bool leavesLoop(const FlowLoop& loop, const StatementEdge& e) {
  return (e.from == loop.open && e.kind == StatementEdgeKind::Loop) ||
         (e.from == loop.close && e.kind == StatementEdgeKind::Next);
}

struct LoopReach {
  std::vector<bool> afterLeaving;  // runs after the loop was left, before it starts again
  std::vector<bool> fromBody;      // the body leads to it without leaving the loop
};

LoopReach loopReach(const ProgramFlow& flow, const FlowLoop& loop) {
  std::vector<std::uint32_t> exits, body;
  for (const StatementEdge& e : edgesOf(flow, loop.open)) {
    (leavesLoop(loop, e) ? exits : body).push_back(e.to);
  }
  for (const StatementEdge& e : edgesOf(flow, loop.close)) {
    if (leavesLoop(loop, e)) exits.push_back(e.to);
  }
  auto atOpen = [&](std::uint32_t s) { return s == loop.open; };
  LoopReach r;
  r.afterLeaving = walkFrom(flow, exits, staysInRoutine, atOpen);
  r.fromBody = walkFrom(
      flow, body, [&](const StatementEdge& e) { return staysInRoutine(e) && !leavesLoop(loop, e); },
      atOpen);
  return r;
}

std::string loopName(const ProgramModel& model, const FlowLoop& loop) {
  long number = placeOfStatement(model, loop.open).number;
  return (loop.kind == LoopKind::For ? "the FOR " + loop.variable + " loop" : "the WHILE loop") +
         " of line " + std::to_string(number);
}

void jumpsInto(const ProgramModel& model, const FlowLoop& loop,
               const std::vector<std::uint32_t>& rank, const std::vector<StatementEdge>& jumps,
               std::set<std::uint32_t>& reported, std::vector<Finding>& out) {
  const ProgramFlow& flow = model.flow;
  const std::uint32_t open = rank[loop.open], close = rank[loop.close];
  std::optional<LoopReach> reach;
  for (const StatementEdge& e : jumps) {
    const bool intoBody = rank[e.to] > open && rank[e.to] <= close;
    const bool fromOutside = rank[e.from] < open || rank[e.from] > close;
    if (!intoBody || !fromOutside || reported.count(e.operand)) continue;
    if (!reach) reach = loopReach(flow, loop);
    const bool left = reach->afterLeaving[e.from];
    if (!left && reach->fromBody[e.from]) continue;
    const ModelReference& r = model.references[e.operand];
    reported.insert(e.operand);
    std::string how =
        rank[e.from] < open
            ? " from before it, past its "
            : " from outside it" + std::string(left ? ", after the loop was left" : "");
    if (rank[e.from] < open) how += loop.kind == LoopKind::For ? "FOR" : "WHILE";
    out.push_back(
        {r.place.fileLine, r.place.column,
         "jumps to line " + std::to_string(r.target) + " inside " + loopName(model, loop) + how});
  }
}

// A FOR of the loop's own variable opens inside it: the text lost a NEXT
// (for-next reports it), and the body is not what the pairing says.
bool reopened(const ProgramFlow& flow, const FlowLoop& loop,
              const std::vector<std::uint32_t>& rank) {
  if (loop.kind != LoopKind::For) return false;
  for (const FlowLoop& other : flow.loops) {
    if (other.kind == LoopKind::For && other.variable == loop.variable &&
        rank[other.open] > rank[loop.open] && rank[other.open] < rank[loop.close]) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<Finding> checkJumpIntoLoop(const ProgramModel& model) {
  std::vector<Finding> out;
  std::vector<std::uint32_t> rank = runRanks(model.flow);
  std::set<std::uint32_t> reported;
  // The jumps of kept lines, found once for all the loops.
  std::vector<StatementEdge> jumps;
  for (const StatementEdge& e : model.flow.edges) {
    if (isPlainJump(model, e) && rank[e.to] != kNoStatement && rank[e.from] != kNoStatement) {
      jumps.push_back(e);
    }
  }
  for (const FlowLoop& loop : model.flow.loops) {
    if (loop.close != kNoStatement && !reopened(model.flow, loop, rank))
      jumpsInto(model, loop, rank, jumps, reported, out);
  }
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return a.fileLine != b.fileLine ? a.fileLine < b.fileLine : a.column < b.column;
  });
  return out;
}

}  // namespace korva
