#pragma once
// What makes a drawn graph readable beside its bare structure: a title, a
// legend of what the boxes, frames and lines mean, routines named by the
// remark at their head, tooltips in words, links from the nodes to the
// page's lines, the flow drawn routine by routine (one Graphviz cluster
// each) or one routine's flow alone, and the routines nothing calls
// grouped apart.
#include <string>

#include "export/dot_export.h"
#include "export/flow_graph.h"
#include "model/program_model.h"

namespace korva {

// The page's subroutine graph: nodes link to "#L<start>".
std::string pageCallGraph(const ProgramModel& model, const CallGraph& calls);

// The graph `export svg` draws: the flow by routine, the flow of
// options.routine alone, or with options.calls the subroutine graph; nodes
// link to options.linkTo when it is set. std::invalid_argument when
// options.routine names no statement of the program; GraphTooLarge as
// dotGraph.
std::string dressedGraph(const ProgramModel& model, const DotOptions& options);

}  // namespace korva
