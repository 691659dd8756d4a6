#include "export/flow_graph.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace korva {

EdgeClass edgeClassOf(LineRefKind kind) {
  switch (kind) {
    case LineRefKind::Gosub:
    case LineRefKind::OnGosub:
    case LineRefKind::OnEventGosub:
      return EdgeClass::Call;
    case LineRefKind::Goto:
    case LineRefKind::Then:
    case LineRefKind::Else:
    case LineRefKind::OnGoto:
    case LineRefKind::ChainMerge:
      return EdgeClass::Jump;
    default:
      return EdgeClass::Other;
  }
}

namespace {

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

// A jump taken only on a condition: THEN, ELSE and ON ... GOTO, and a
// GOTO in a branch of an IF.
bool isConditional(const ProgramModel& model, const ModelReference& r) {
  switch (r.kind) {
    case LineRefKind::Then:
    case LineRefKind::Else:
    case LineRefKind::OnGoto:
      return true;
    case LineRefKind::Goto:
      return statementAt(model, r.statement).owner != kNoStatement;
    default:
      return false;
  }
}

// The code line of each file line, kNoLine for a line the program lacks.
std::vector<std::uint32_t> codeOfFileLine(const ProgramModel& model) {
  std::vector<std::uint32_t> of(model.lines.size() + 1, kNoLine);
  for (std::uint32_t i = 0; i < model.code.size(); ++i) {
    of[static_cast<size_t>(model.code[i].fileLine)] = i;
  }
  return of;
}

// Whether control can leave the line for the line after it: some
// statement of it runs on past its end.
bool leavesForTheNext(const ProgramModel& model, std::uint32_t line) {
  const ProgramFlow& flow = model.flow;
  for (std::uint32_t s = flow.lineStart[line]; s < flow.lineStart[line + 1]; ++s) {
    for (std::uint32_t e = flow.edgeStart[s]; e < flow.edgeStart[s + 1]; ++e) {
      const StatementEdge& edge = flow.edges[e];
      const bool onward =
          edge.kind == StatementEdgeKind::Next || edge.kind == StatementEdgeKind::Loop;
      if (onward && (edge.to < flow.lineStart[line] || edge.to >= flow.lineStart[line + 1])) {
        return true;
      }
    }
  }
  return false;
}

// Whether the block goes on to the next: decided by its last line that
// holds code, since blank and remark lines after a RETURN change nothing.
bool fallsThrough(const ProgramModel& model, const std::vector<std::uint32_t>& codeOf,
                  const FlowBlock& block) {
  for (long l = block.lastFileLine; l >= block.firstFileLine; --l) {
    if (l < 1 || static_cast<size_t>(l) >= codeOf.size()) continue;
    const std::uint32_t line = codeOf[static_cast<size_t>(l)];
    if (line == kNoLine || !holdsCode(model.code[line])) continue;
    return !model.flow.kept[line] || leavesForTheNext(model, line);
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
    if (r.off) continue;  // ON ERROR GOTO 0: no line at all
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
  const std::vector<std::uint32_t> codeOf = codeOfFileLine(model);
  for (size_t i = 0; i + 1 < graph.blocks.size(); ++i) {
    if (!fallsThrough(model, codeOf, graph.blocks[i])) continue;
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

bool flowsOn(const FlowEdge& edge) {
  return (edge.edgeClass == EdgeClass::Jump || edge.edgeClass == EdgeClass::FallThrough) &&
         edge.to != kNoBlock;
}

// The blocks' strongly connected parts under jumps and fall-through
// (Tarjan's walk, kept on an explicit stack: a program has tens of
// thousands of blocks). A part is numbered only after every part it
// reaches, so the numbers order the parts reached before those reaching.
struct JumpParts {
  std::vector<size_t> partOf;  // by block
  size_t count = 0;
};

class JumpPartFinder {
 public:
  JumpPartFinder(const FlowGraph& flow, const std::vector<std::vector<size_t>>& outEdges)
      : flow_(flow),
        outEdges_(outEdges),
        order_(flow.blocks.size(), kNoBlock),
        low_(flow.blocks.size(), 0),
        onStack_(flow.blocks.size(), false) {
    parts_.partOf.assign(flow.blocks.size(), kNoBlock);
  }

  JumpParts find() {
    for (size_t root = 0; root < order_.size(); ++root) {
      if (order_[root] == kNoBlock) walkFrom(root);
    }
    return std::move(parts_);
  }

 private:
  void enter(size_t block) {
    order_[block] = low_[block] = next_++;
    stack_.push_back(block);
    onStack_[block] = true;
    work_.push_back({block, 0});
  }

  void walkFrom(size_t root) {
    enter(root);
    while (!work_.empty()) {
      auto [block, at] = work_.back();
      if (at < outEdges_[block].size()) {
        ++work_.back().second;
        const FlowEdge& edge = flow_.edges[outEdges_[block][at]];
        if (!flowsOn(edge)) continue;
        if (order_[edge.to] == kNoBlock) {
          enter(edge.to);
        } else if (onStack_[edge.to]) {
          low_[block] = std::min(low_[block], order_[edge.to]);
        }
        continue;
      }
      work_.pop_back();
      if (!work_.empty())
        low_[work_.back().first] = std::min(low_[work_.back().first], low_[block]);
      if (low_[block] == order_[block]) closePart(block);
    }
  }

  void closePart(size_t head) {
    size_t member = kNoBlock;
    while (member != head) {
      member = stack_.back();
      stack_.pop_back();
      onStack_[member] = false;
      parts_.partOf[member] = parts_.count;
    }
    ++parts_.count;
  }

  const FlowGraph& flow_;
  const std::vector<std::vector<size_t>>& outEdges_;
  std::vector<size_t> order_;  // when each block was entered; kNoBlock before
  std::vector<size_t> low_;
  std::vector<bool> onStack_;
  std::vector<size_t> stack_;
  std::vector<std::pair<size_t, size_t>> work_;  // block, its next out-edge
  size_t next_ = 0;
  JumpParts parts_;
};

// For each part, the set of call nodes that its blocks and every block
// they reach without a call call, as rows of bits. Parts are filled in
// their order, so each row it reaches is complete when it is read.
class CallSets {
 public:
  CallSets(size_t parts, size_t nodes) : words_((nodes + 63) / 64), bits_(parts * words_, 0) {}

  void add(size_t part, size_t node) { row(part)[node / 64] |= uint64_t{1} << (node % 64); }
  void addAll(size_t part, size_t from) {
    const uint64_t* source = row(from);
    uint64_t* target = row(part);
    for (size_t w = 0; w < words_; ++w) target[w] |= source[w];
  }
  // Calls `visit(node)` for each node of the part's set, ascending.
  template <typename Visit>
  void forEach(size_t part, Visit visit) const {
    const uint64_t* bits = row(part);
    for (size_t w = 0; w < words_; ++w) {
      for (uint64_t word = bits[w]; word != 0; word &= word - 1)
        visit(w * 64 + static_cast<size_t>(std::countr_zero(word)));
    }
  }

 private:
  uint64_t* row(size_t part) { return bits_.data() + part * words_; }
  const uint64_t* row(size_t part) const { return bits_.data() + part * words_; }

  size_t words_;
  std::vector<uint64_t> bits_;
};

CallSets callSets(const FlowGraph& flow, const std::vector<std::vector<size_t>>& outEdges,
                  const std::vector<size_t>& callNodeOfEdge, const JumpParts& parts, size_t nodes) {
  std::vector<std::vector<size_t>> members(parts.count);
  for (size_t b = 0; b < parts.partOf.size(); ++b) members[parts.partOf[b]].push_back(b);
  CallSets sets(parts.count, nodes);
  for (size_t p = 0; p < parts.count; ++p) {
    for (size_t b : members[p]) {
      for (size_t e : outEdges[b]) {
        const FlowEdge& edge = flow.edges[e];
        if (callNodeOfEdge[e] != kNoBlock) {
          sets.add(p, callNodeOfEdge[e]);
        } else if (flowsOn(edge) && parts.partOf[edge.to] != p) {
          sets.addAll(p, parts.partOf[edge.to]);
        }
      }
    }
  }
  return sets;
}

}  // namespace

// What a routine calls is what every block it reaches by jumps and
// fall-through calls. Blocks that reach each other reach the same, so the
// sets are found once for each strongly connected part and passed on to
// the parts that reach it: thousands of routines jumping about a large
// program share most of their code, and walking each one's reach anew
// would visit the whole program for every routine.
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

  JumpParts parts = JumpPartFinder(flow, outEdges).find();
  CallSets sets = callSets(flow, outEdges, callNodeOfEdge, parts, calls.nodes.size());
  for (size_t n = 0; n < calls.nodes.size(); ++n) {
    if (calls.edges.size() > edgeLimit) {
      calls.cut = true;
      break;
    }
    if (calls.nodes[n].block == kNoBlock) continue;
    sets.forEach(parts.partOf[calls.nodes[n].block], [&](size_t to) {
      calls.edges.push_back({n, to});
    });
  }
  return calls;
}

}  // namespace korva
