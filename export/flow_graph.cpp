#include "export/flow_graph.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "export/basic_line.h"

namespace korva {

EdgeClass edgeClassOf(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::Gosub:
    case ReferenceKind::OnGosub:
    case ReferenceKind::OnEventGosub:
      return EdgeClass::Call;
    case ReferenceKind::Goto:
    case ReferenceKind::Then:
    case ReferenceKind::Else:
    case ReferenceKind::OnGoto:
      return EdgeClass::Jump;
    default:
      return EdgeClass::Other;
  }
}

namespace {

std::string_view lineText(const ProgramModel& model, long fileLine) {
  if (fileLine < 1 || static_cast<size_t>(fileLine) > model.lines.size()) return {};
  return model.lines[static_cast<size_t>(fileLine - 1)];
}

// The last line of the file that belongs to the program: the line before
// the stop when processing stopped.
long lastProgramLine(const ProgramModel& model) {
  long last = static_cast<long>(model.lines.size());
  if (model.stop && model.stop->fileLine > 0) last = std::min(last, model.stop->fileLine - 1);
  return last;
}

std::vector<FlowBlock> makeBlocks(const ProgramModel& model) {
  std::unordered_set<long> targeted;
  for (const ModelReference& r : model.references) {
    if (!r.missing && !r.invalid) targeted.insert(r.target);
  }
  std::vector<FlowBlock> blocks;
  std::unordered_set<long> seen;
  for (const ModelStatement& s : model.statements) {
    bool firstTime = seen.insert(s.number).second;
    if (blocks.empty() || (firstTime && targeted.count(s.number) != 0)) {
      blocks.push_back({s.number, s.number, s.fileLine, s.fileLine});
    } else {
      blocks.back().last = s.number;
    }
  }
  long end = std::max(lastProgramLine(model), blocks.empty() ? 0 : blocks.back().firstFileLine);
  for (size_t i = 0; i < blocks.size(); ++i) {
    blocks[i].lastFileLine =
        i + 1 < blocks.size() ? std::max(blocks[i].firstFileLine, blocks[i + 1].firstFileLine - 1)
                              : end;
  }
  return blocks;
}

size_t blockOfLine(const std::vector<FlowBlock>& blocks, long fileLine) {
  for (size_t i = blocks.size(); i-- > 0;) {
    if (blocks[i].firstFileLine <= fileLine && fileLine <= blocks[i].lastFileLine) return i;
  }
  return blocks.empty() ? kNoBlock : 0;
}

// Index of the block holding each file line, built once for the references.
std::vector<size_t> blockOfEachLine(const std::vector<FlowBlock>& blocks, long lineCount) {
  std::vector<size_t> of(static_cast<size_t>(std::max(0L, lineCount)) + 1, kNoBlock);
  for (size_t i = 0; i < blocks.size(); ++i) {
    for (long l = blocks[i].firstFileLine; l <= blocks[i].lastFileLine && l <= lineCount; ++l) {
      if (l >= 1) of[static_cast<size_t>(l)] = i;
    }
  }
  return of;
}

bool isConditional(const ProgramModel& model, const ModelReference& r) {
  switch (r.kind) {
    case ReferenceKind::Then:
    case ReferenceKind::Else:
    case ReferenceKind::OnGoto:
      return true;
    case ReferenceKind::Goto:
      return standsAfterIf(lineText(model, r.place.fileLine), r.place.column);
    default:
      return false;
  }
}

// Whether the block goes on to the next: decided by its last line that
// holds code, since blank and remark lines after a RETURN change nothing.
bool fallsThrough(const ProgramModel& model, const FlowBlock& block) {
  for (long l = block.lastFileLine; l >= block.firstFileLine; --l) {
    std::string_view text = lineText(model, l);
    if (!holdsCode(text)) continue;
    return !endsUnconditionally(text);
  }
  return true;
}

}  // namespace

FlowGraph buildFlowGraph(const ProgramModel& model) {
  FlowGraph graph;
  graph.blocks = makeBlocks(model);
  if (graph.blocks.empty()) return graph;
  std::unordered_map<long, size_t> blockByNumber;
  for (size_t i = 0; i < graph.blocks.size(); ++i) blockByNumber.emplace(graph.blocks[i].first, i);
  long lineCount = static_cast<long>(model.lines.size());
  std::vector<size_t> lineBlock = blockOfEachLine(graph.blocks, lineCount);

  std::set<std::tuple<size_t, long, int, bool>> seen;
  for (const ModelReference& r : model.references) {
    long l = r.place.fileLine;
    size_t from = l >= 1 && l <= lineCount && lineBlock[static_cast<size_t>(l)] != kNoBlock
                      ? lineBlock[static_cast<size_t>(l)]
                      : blockOfLine(graph.blocks, l);
    FlowEdge edge;
    edge.from = from;
    edge.target = r.target;
    edge.kind = r.kind;
    edge.edgeClass = edgeClassOf(r.kind);
    edge.conditional = edge.edgeClass == EdgeClass::Jump && isConditional(model, r);
    auto found = blockByNumber.find(r.target);
    edge.invalid = r.invalid;
    edge.missing = !r.invalid && (r.missing || found == blockByNumber.end());
    if (!edge.invalid && !edge.missing) edge.to = found->second;
    if (seen.emplace(from, r.target, static_cast<int>(r.kind), edge.conditional).second) {
      graph.edges.push_back(edge);
    }
  }
  for (size_t i = 0; i + 1 < graph.blocks.size(); ++i) {
    if (!fallsThrough(model, graph.blocks[i])) continue;
    FlowEdge edge;
    edge.from = i;
    edge.to = i + 1;
    edge.target = graph.blocks[i + 1].first;
    edge.edgeClass = EdgeClass::FallThrough;
    graph.edges.push_back(edge);
  }
  std::stable_sort(graph.edges.begin(), graph.edges.end(),
                   [](const FlowEdge& a, const FlowEdge& b) { return a.from < b.from; });
  return graph;
}

namespace {

// The node of a call's target, added when new; keyed by its block, or by
// its number when it has none.
size_t callNodeFor(CallGraph& calls, std::map<std::pair<size_t, long>, size_t>& index,
                   const FlowEdge& edge) {
  std::pair<size_t, long> key{edge.to, edge.to == kNoBlock ? edge.target : 0};
  auto [it, added] = index.emplace(key, calls.nodes.size());
  if (added) calls.nodes.push_back({edge.target, edge.to, false, edge.missing, edge.invalid});
  return it->second;
}

// Every block reached from `start` by jumps and fall-through, not by calls.
// `reached` marks them; it comes in all false and is left so.
void reachedBlocks(const FlowGraph& flow, const std::vector<std::vector<size_t>>& outEdges,
                   size_t start, std::vector<bool>& reached, std::vector<size_t>& order) {
  order.assign(1, start);
  reached[start] = true;
  for (size_t k = 0; k < order.size(); ++k) {
    for (size_t e : outEdges[order[k]]) {
      const FlowEdge& edge = flow.edges[e];
      bool flows = edge.edgeClass == EdgeClass::Jump || edge.edgeClass == EdgeClass::FallThrough;
      if (!flows || edge.to == kNoBlock || reached[edge.to]) continue;
      reached[edge.to] = true;
      order.push_back(edge.to);
    }
  }
  for (size_t b : order) reached[b] = false;
}

// The routines that the blocks in `order` call, each once, ascending.
// `called` marks them; it comes in all false and is left so.
void calledNodes(const std::vector<std::vector<size_t>>& outEdges,
                 const std::vector<size_t>& callNodeOfEdge, const std::vector<size_t>& order,
                 std::vector<bool>& called, std::vector<size_t>& out) {
  out.clear();
  for (size_t b : order) {
    for (size_t e : outEdges[b]) {
      size_t to = callNodeOfEdge[e];
      if (to == kNoBlock || called[to]) continue;
      called[to] = true;
      out.push_back(to);
    }
  }
  for (size_t to : out) called[to] = false;
  std::sort(out.begin(), out.end());
}

}  // namespace

// Every routine's reach is walked on its own: thousands of routines that
// jump about a large program give millions of calls, so the walk keeps no
// set or map, only marks that it clears after itself.
CallGraph buildCallGraph(const FlowGraph& flow, size_t edgeLimit) {
  CallGraph calls;
  if (flow.blocks.empty()) return calls;
  calls.nodes.push_back({flow.blocks[0].first, 0, true, false, false});
  std::map<std::pair<size_t, long>, size_t> index;
  std::vector<std::vector<size_t>> outEdges(flow.blocks.size());
  for (size_t e = 0; e < flow.edges.size(); ++e) outEdges[flow.edges[e].from].push_back(e);
  std::vector<size_t> callEdges;
  for (size_t e = 0; e < flow.edges.size(); ++e) {
    if (flow.edges[e].edgeClass == EdgeClass::Call) callEdges.push_back(e);
  }
  std::stable_sort(callEdges.begin(), callEdges.end(),
                   [&](size_t a, size_t b) { return flow.edges[a].target < flow.edges[b].target; });
  std::vector<size_t> callNodeOfEdge(flow.edges.size(), kNoBlock);
  for (size_t e : callEdges) callNodeOfEdge[e] = callNodeFor(calls, index, flow.edges[e]);

  std::vector<bool> reached(flow.blocks.size(), false);
  std::vector<bool> called(calls.nodes.size(), false);
  std::vector<size_t> order;
  std::vector<size_t> targets;
  for (size_t n = 0; n < calls.nodes.size(); ++n) {
    if (calls.edges.size() > edgeLimit) {
      calls.cut = true;
      break;
    }
    if (calls.nodes[n].block == kNoBlock) continue;
    reachedBlocks(flow, outEdges, calls.nodes[n].block, reached, order);
    calledNodes(outEdges, callNodeOfEdge, order, called, targets);
    for (size_t to : targets) calls.edges.push_back({n, to});
  }
  return calls;
}

}  // namespace korva
