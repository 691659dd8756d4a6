#pragma once
// The program's flow as data: blocks of lines, the edges between them by
// the kind of reference, fall-through from one block to the next, and the
// subroutine graph made from them. The dot, svg and html exports draw it.
#include <cstddef>
#include <limits>
#include <vector>

#include "model/program_model.h"

namespace korva {

inline constexpr size_t kNoBlock = std::numeric_limits<size_t>::max();

// A block starts at the first statement and at every statement some
// reference targets, and runs to the statement before the next start.
struct FlowBlock {
  long first = 0;  // its first statement number
  long last = 0;   // its last statement number
  long firstFileLine = 0;
  long lastFileLine = 0;
};

enum class EdgeClass {
  Call,         // GOSUB, ON ... GOSUB, an event's GOSUB
  Jump,         // GOTO, THEN, ELSE, ON ... GOTO
  Other,        // RESTORE, RESUME, RETURN n, RUN n, ERL and the rest
  FallThrough,  // on to the next block
};

struct FlowEdge {
  size_t from = 0;
  size_t to = kNoBlock;  // kNoBlock for a missing or invalid target
  long target = 0;
  LineRefKind kind = LineRefKind::Other;
  EdgeClass edgeClass = EdgeClass::Other;
  bool conditional = false;  // a jump that is taken only on a condition
  bool missing = false;
  bool invalid = false;
};

struct FlowGraph {
  std::vector<FlowBlock> blocks;  // in file order
  std::vector<FlowEdge> edges;    // one for each distinct source, target, kind and condition
};

FlowGraph buildFlowGraph(const ProgramModel& model);

EdgeClass edgeClassOf(LineRefKind kind);

// The subroutine graph: the main program and each GOSUB target as a node,
// an edge when a block reached from one without a call calls the other.
struct CallNode {
  long start = 0;           // the statement it begins at
  size_t block = kNoBlock;  // kNoBlock for a missing or invalid target
  bool main = false;
  bool missing = false;
  bool invalid = false;
};

struct CallEdge {
  size_t from = 0;
  size_t to = 0;
};

struct CallGraph {
  std::vector<CallNode> nodes;  // the main program first, then by start
  std::vector<CallEdge> edges;  // sorted by from, then to
  bool cut = false;             // stopped past the edge limit: edges are not all there
};

// With `edgeLimit`, stops once more edges than that are found.
CallGraph buildCallGraph(const FlowGraph& flow,
                         size_t edgeLimit = std::numeric_limits<size_t>::max());

}  // namespace korva
