#pragma once
// The program's flow as a Graphviz graph: a node for each block, edges by
// kind (calls solid and bold, jumps solid or dashed when conditional,
// other kinds grey, fall-through dotted) and a red node for each missing
// or invalid target. With `calls`, only the subroutine graph.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/program_model.h"

namespace korva {

struct FlowEdge;

struct DotOptions {
  bool calls = false;  // the subroutine graph instead of the blocks
  bool links = false;  // nodes link to "#L<number>" (for a graph inside the page)
  // A graph for a reader (svg): a title, a legend, routines named by their
  // remarks, the flow drawn by routine. See graph_dressing.h.
  bool dressed = false;
  std::string linkTo;  // nodes link to "<linkTo>#L<number>"; empty: no links
  long routine = -1;   // the flow of the routine starting at this statement only
};

// The subroutine graph has one edge for each pair of routines where one
// calls the other, which is already the fewest a drawing of the calls can
// show: routines that share code calling many others have as many calls as
// the square of their number (10,000 such routines, 100 million calls,
// gigabytes of DOT). Past kMostDrawnCalls the graph is refused instead.
inline constexpr size_t kMostDrawnCalls = 100000;

// The refusal; what() names the program and the sizes.
struct GraphTooLarge : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The subroutine graph of the flow; GraphTooLarge past kMostDrawnCalls.
struct FlowGraph;
struct CallGraph;
CallGraph boundedCallGraph(const ProgramModel& model, const FlowGraph& flow);

// One digraph per program. With options.calls, throws GraphTooLarge past
// kMostDrawnCalls.
std::string dotExport(const std::vector<ProgramModel>& models, const DotOptions& options);
std::string dotGraph(const ProgramModel& model, const DotOptions& options);

// The subroutine graph for the page, with links, and its size. dot needs
// minutes and gigabytes for a graph of thousands of routines, so the page
// draws it only within kPageGraphMaxNodes and kPageGraphMaxEdges.
inline constexpr size_t kPageGraphMaxNodes = 300;
inline constexpr size_t kPageGraphMaxEdges = 1500;

struct PageGraph {
  std::string dot;
  size_t nodes = 0;
  size_t edges = 0;
  bool cut = false;  // more edges than counted: the limit was passed
  bool drawable() const { return nodes <= kPageGraphMaxNodes && edges <= kPageGraphMaxEdges; }
};

PageGraph pageGraph(const ProgramModel& model);

// The attributes that draw a flow edge by its kind.
std::string flowEdgeStyle(const FlowEdge& edge);
inline constexpr const char* kMissingStyle = "color=red, fontcolor=red, style=bold";

// Text as a quoted DOT string holds it, quotes included.
std::string dotQuoted(std::string_view utf8);

}  // namespace korva
