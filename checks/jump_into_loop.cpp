#include "checks/jump_into_loop.h"

#include <algorithm>
#include <map>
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

// The plain jumps of kept lines into loops, found once for all the loops,
// in the order of the ranks of their targets.
struct Jumps {
  std::vector<StatementEdge> edges;
  std::vector<std::uint32_t> targetRanks;  // ascending, one per edge

  // The jumps whose targets rank in (from, to], in the flow's order.
  std::vector<const StatementEdge*> into(std::uint32_t from, std::uint32_t to) const {
    auto begin = std::upper_bound(targetRanks.begin(), targetRanks.end(), from);
    auto end = std::upper_bound(begin, targetRanks.end(), to);
    std::vector<const StatementEdge*> found;
    for (auto i = begin; i != end; ++i) {
      found.push_back(&edges[static_cast<size_t>(i - targetRanks.begin())]);
    }
    std::sort(found.begin(), found.end(), [](const StatementEdge* a, const StatementEdge* b) {
      return a->from != b->from ? a->from < b->from : a->operand < b->operand;
    });
    return found;
  }
};

// Per rank, whether it lies inside a loop past its FOR or WHILE: where a
// jump can land inside one. Counted as the loops that start and end there.
std::vector<bool> insideLoops(const ProgramFlow& flow, const RunRanks& rank) {
  std::vector<std::int32_t> starts(rank.size() + 1, 0);
  for (const FlowLoop& loop : flow.loops) {
    if (loop.close == kNoStatement || rank[loop.open] == kNoStatement) continue;
    const std::uint32_t last = rank[loop.close] == kNoStatement
                                   ? static_cast<std::uint32_t>(rank.size() - 1)
                                   : rank[loop.close];
    if (rank[loop.open] >= last) continue;
    ++starts[rank[loop.open] + 1];
    --starts[last + 1];
  }
  std::vector<bool> inside(rank.size(), false);
  std::int32_t open = 0;
  for (size_t r = 0; r < rank.size(); ++r) inside[r] = (open += starts[r]) > 0;
  return inside;
}

Jumps jumpsOf(const ProgramModel& model, const RunRanks& rank) {
  const std::vector<bool> inside = insideLoops(model.flow, rank);
  Jumps j;
  for (const StatementEdge& e : model.flow.edges) {
    if (isPlainJump(model, e) && rank[e.to] != kNoStatement && rank[e.from] != kNoStatement &&
        inside[rank[e.to]]) {
      j.edges.push_back(e);
    }
  }
  std::stable_sort(
      j.edges.begin(), j.edges.end(),
      [&](const StatementEdge& a, const StatementEdge& b) { return rank[a.to] < rank[b.to]; });
  for (const StatementEdge& e : j.edges) j.targetRanks.push_back(rank[e.to]);
  return j;
}

void jumpsInto(const ProgramModel& model, const FlowLoop& loop, const RunRanks& rank,
               const Jumps& jumps, std::set<std::uint32_t>& reported, std::vector<Finding>& out) {
  const ProgramFlow& flow = model.flow;
  const std::uint32_t open = rank[loop.open], close = rank[loop.close];
  std::optional<LoopReach> reach;
  for (const StatementEdge* jump : jumps.into(open, close)) {
    const StatementEdge& e = *jump;
    const bool fromOutside = rank[e.from] < open || rank[e.from] > close;
    if (!fromOutside || reported.count(e.operand)) continue;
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

// The ranks of the FOR statements of each variable, ascending.
using ForsByVariable = std::map<std::string, std::vector<std::uint32_t>>;

ForsByVariable forsByVariable(const ProgramFlow& flow, const RunRanks& rank) {
  ForsByVariable fors;
  for (const FlowLoop& loop : flow.loops) {
    if (loop.kind == LoopKind::For) fors[loop.variable].push_back(rank[loop.open]);
  }
  for (auto& [variable, ranks] : fors) std::sort(ranks.begin(), ranks.end());
  return fors;
}

// A FOR of the loop's own variable opens inside it: the text lost a NEXT
// (for-next reports it), and the body is not what the pairing says.
bool reopened(const ForsByVariable& fors, const FlowLoop& loop, const RunRanks& rank) {
  if (loop.kind != LoopKind::For) return false;
  const std::vector<std::uint32_t>& ranks = fors.at(loop.variable);
  auto after = std::upper_bound(ranks.begin(), ranks.end(), rank[loop.open]);
  return after != ranks.end() && *after < rank[loop.close];
}

}  // namespace

std::vector<Finding> checkJumpIntoLoop(const ProgramModel& model) {
  std::vector<Finding> out;
  const RunRanks rank(model.flow);
  std::set<std::uint32_t> reported;
  const Jumps jumps = jumpsOf(model, rank);
  const ForsByVariable fors = forsByVariable(model.flow, rank);
  for (const FlowLoop& loop : model.flow.loops) {
    if (loop.close != kNoStatement && !reopened(fors, loop, rank))
      jumpsInto(model, loop, rank, jumps, reported, out);
  }
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return a.fileLine != b.fileLine ? a.fileLine < b.fileLine : a.column < b.column;
  });
  return out;
}

}  // namespace korva
