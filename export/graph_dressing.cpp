/*
 * Turns a program's flow graph and call graph into DOT text with titles, a legend, tooltips and
 * links. dressedGraph picks one of three drawings: the call graph through appendCallGraphBody, the
 * whole flow through FlowDrawing::whole, or the flow from one block through FlowDrawing::routine;
 * pageCallGraph reuses appendCallGraphBody for the HTML page. Node names are built from indexes
 * (s0, b0), so the nodes and edges of a drawing must come from the same graph. Text taken from the
 * program passes through dotQuoted or dotText on its way into the output. The function that opens
 * the digraph also adds its closing brace, after the body.
 */
#include "export/graph_dressing.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "export/export_text.h"
#include "export/routine_titles.h"
#include "reading/interpreter/statements.h"

namespace korva {

namespace {

// A title wraps onto lines of about this many characters in a node.
constexpr size_t kLabelWidth = 22;

// DOT applies defaults only to nodes and edges that come after them, so graphHead writes these
// ahead of the body.
constexpr const char* kReaderStyle =
    "  graph [fontname=\"sans-serif\", fontsize=12, labelloc=t, labeljust=l];\n"
    "  node [shape=box, fontname=\"monospace\", fontsize=11];\n"
    "  edge [fontname=\"monospace\", fontsize=10, arrowsize=0.7];\n";

// Text inside a quoted DOT string, without the quotes.
std::string dotText(std::string_view utf8) {
  // The first and last characters are the quotes dotQuoted puts around the text; the escapes
  // inside stay, so callers can join several pieces within one quoted label.
  std::string quoted = dotQuoted(utf8);
  return quoted.substr(1, quoted.size() - 2);
}

// A title (in Unicode) broken at blanks into lines of a node's label.
std::string wrappedLabel(const std::string& text) {
  std::string out;
  // Where the current line begins in out; out.size() - lineStart is its length in bytes, with the
  // escapes dotText added.
  size_t lineStart = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t blank = text.find(' ', at);
    std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
    // The blank about to be added is not counted: 18 + 4 = 22 still fits and the line becomes 23
    // long. The second test keeps an overlong word from leaving an empty line before it; such a
    // word stands on a line of its own, unbroken.
    if (out.size() - lineStart + word.size() > kLabelWidth && out.size() > lineStart) {
      out += "\\n";
      lineStart = out.size();
    } else if (out.size() > lineStart) {
      // Reached only within a line, so leading blanks of the title are dropped, while doubled
      // blanks inside a line are kept.
      out += ' ';
    }
    out += dotText(word);
    if (blank == std::string::npos) break;
    at = blank + 1;
  }
  return out;
}

// What labels and tooltips tell of a routine, both maps keyed by the number of its first line. A
// start absent from a map has no title, or no caller.
struct RoutineFacts {
  std::unordered_map<long, std::string> titles;  // in Unicode
  std::unordered_map<long, size_t> callers;      // by start: the statements that call it
};

RoutineFacts routineFacts(const ProgramModel& model, const std::vector<long>& starts) {
  RoutineFacts f;
  f.titles = routineTitles(model, starts);
  // Titles become Unicode once, here, so later code only has to quote them.
  for (auto& [start, title] : f.titles) title = unicodeText(title, model.charset);
  std::set<std::pair<long, long>> calls;
  for (const ModelReference& r : model.references) {
    // The set admits each pair of target and source once, so a statement that names the same
    // routine twice counts as one caller.
    if (isCallKind(r.kind) && calls.emplace(r.target, r.source).second) ++f.callers[r.target];
  }
  return f;
}

// Begins with a comma, so it must follow another attribute. With an empty linkTo the link is a
// bare fragment such as #L100, which points into the page that holds the drawing.
std::string url(const std::string& linkTo, long number) {
  return ", URL=\"" + dotText(linkTo) + "#L" + std::to_string(number) + "\"";
}

// The line breaks are DOT's own two-character escape, not real newlines. The result is already
// quoted text and must not be quoted again.
std::string routineLabel(const RoutineFacts& facts, long start, bool main) {
  std::string label = std::to_string(start);
  if (main) label += "\\nmain program";
  auto it = facts.titles.find(start);
  if (it != facts.titles.end()) label += "\\n" + wrappedLabel(it->second);
  return label;
}

std::string routineTooltip(const RoutineFacts& facts, long start, bool main) {
  std::string tip = main ? "The main program, from " + std::to_string(start)
                         : "The routine at " + std::to_string(start);
  auto title = facts.titles.find(start);
  if (title != facts.titles.end()) tip += ": " + dotText(title->second);
  auto callers = facts.callers.find(start);
  if (!main) {
    // The count comes from the references, not from the flow, so a routine drawn in the uncalled
    // group can still show callers.
    size_t n = callers == facts.callers.end() ? 0 : callers->second;
    tip += "; called from " + std::to_string(n) + (n == 1 ? " statement" : " statements");
  }
  return tip;
}

// The call graph's nodes nothing calls (but the main program).
std::vector<bool> uncalled(const CallGraph& calls) {
  std::vector<bool> out(calls.nodes.size(), true);
  for (const CallEdge& e : calls.edges) {
    // A routine that only calls itself stays uncalled. An edge from another uncalled node does
    // count, so a routine called only from there is left out of the group.
    if (e.from != e.to) out[e.to] = false;
  }
  // Node 0 is the main program, which starts without a caller.
  if (!out.empty()) out[0] = false;
  return out;
}

// Writes into a digraph the caller has opened: first the nodes, then the uncalled group, then the
// edges.
void appendCallGraphBody(std::string& out, const ProgramModel& model, const CallGraph& calls,
                         const std::string& linkTo) {
  std::vector<long> starts;
  for (const CallNode& n : calls.nodes) starts.push_back(n.start);
  RoutineFacts facts = routineFacts(model, starts);
  std::vector<bool> alone = uncalled(calls);
  auto node = [&](size_t n) {
    const CallNode& c = calls.nodes[n];
    std::string line = "  s" + std::to_string(n) + " [label=\"";
    // A target without a line gets no URL, as there is no line to link to.
    if (c.missing || c.invalid) {
      return line + std::to_string(c.start) + (c.invalid ? "\\ninvalid" : "\\nno such line") +
             "\", tooltip=\"GOSUB " + std::to_string(c.start) +
             (c.invalid ? ": an invalid statement number" : ": no line has this number") + "\", " +
             kMissingStyle + "];\n";
    }
    return line + routineLabel(facts, c.start, c.main) + "\", tooltip=\"" +
           routineTooltip(facts, c.start, c.main) + "\"" + url(linkTo, c.start) + "];\n";
  };
  std::string group;
  // The conditional picks the string that receives the node: the group's body or the drawing
  // itself.
  for (size_t n = 0; n < calls.nodes.size(); ++n) (alone[n] ? group : out) += node(n);
  if (!group.empty()) {
    out +=
        "  subgraph cluster_uncalled {\n    label=\"Not called from the program's flow\";\n"
        "    tooltip=\"Routines whose every GOSUB stands in code the flow does not reach from "
        "the start or from another routine: after an END, or reached only by an error trap or "
        "a RESUME\";\n    style=dashed; color=grey;\n" +
        group + "  }\n";
  }
  for (const CallEdge& e : calls.edges) {
    // from and to are indexes in calls.nodes, the same ones node() puts after the s; the two must
    // change together.
    out += "  s" + std::to_string(e.from) + " -> s" + std::to_string(e.to) +
           " [style=bold, tooltip=\"" + std::to_string(calls.nodes[e.from].start) + " calls " +
           std::to_string(calls.nodes[e.to].start) + "\"];\n";
  }
}

// Leaves the digraph open for the body. A subgraph inherits graph attributes set before it, so the
// legends state their own fontsize against the 16 given here.
std::string graphHead(const ProgramModel& model, const std::string& title) {
  std::string name = fileNameText(model.programName);
  return "digraph " + dotQuoted(name) + " {\n" + kReaderStyle +
         "  label=" + dotQuoted(name + " \xE2\x80\x94 " + title) +
         ";\n  fontsize=16;\n  tooltip=" + dotQuoted(name) + ";\n";
}

// Node defaults set inside a subgraph end with its brace. The second node line turns the ends of
// the sample edges into invisible points, so the two sample boxes must come before it to stay
// visible. The edge styles are written by hand and have to be kept in step with flowEdgeStyle.
constexpr const char* kFlowLegend =
    "  subgraph cluster_legend {\n"
    "    label=\"Legend\"; fontsize=12; color=grey; tooltip=\"What the boxes and lines mean\";\n"
    "    node [fontname=\"sans-serif\", fontsize=10];\n"
    "    legend_block [label=\"1000-1040\\nlines that run in a row\", tooltip=\"A block: from a "
    "line a reference targets to the line before the next\"];\n"
    "    legend_missing [label=\"9000\\nno such line\", tooltip=\"A target no line has\", "
    "color=red, fontcolor=red, style=bold];\n"
    "    node [shape=point, width=0.05, label=\"\", style=invis];\n"
    "    legend_a1 -> legend_b1 [style=bold, label=\" GOSUB: calls\"];\n"
    "    legend_a2 -> legend_b2 [style=solid, label=\" GOTO: jumps\"];\n"
    "    legend_a3 -> legend_b3 [style=dashed, label=\" IF, ON: jumps\\l on a condition\\l\"];\n"
    "    legend_a4 -> legend_b4 [style=dotted, label=\" goes on to\\l the next line\\l\"];\n"
    "    legend_a5 -> legend_b5 [color=grey, fontcolor=grey, label=\" RESTORE, RESUME,\\l "
    "RETURN n, RUN...\\l\"];\n"
    "  }\n";

// Its one sample edge has the bold style appendCallGraphBody gives to calls.
constexpr const char* kCallLegend =
    "  subgraph cluster_legend {\n"
    "    label=\"Legend\"; fontsize=12; color=grey; tooltip=\"What the boxes and lines mean\";\n"
    "    node [fontname=\"sans-serif\", fontsize=10];\n"
    "    legend_routine [label=\"1000\\nthe remark at its head\", tooltip=\"A routine: a line "
    "GOSUB goes to\"];\n"
    "    legend_missing [label=\"9000\\nno such line\", tooltip=\"A GOSUB to a line the "
    "program does not have\", color=red, fontcolor=red, style=bold];\n"
    "    node [shape=point, width=0.05, label=\"\", style=invis];\n"
    "    legend_a1 -> legend_b1 [style=bold, label=\" calls, itself or in\\l code it reaches "
    "by GOTO\\l\"];\n"
    "  }\n";

// A block of one line shows as 200, a longer one as 210-220.
std::string blockLabel(const FlowBlock& b) {
  std::string label = std::to_string(b.first);
  if (b.last != b.first) label += "-" + std::to_string(b.last);
  return label;
}

// Which routine each block belongs to: the last routine start at or
// before it in the file (0 for the main program before the first).
struct Routines {
  std::vector<size_t> startBlocks;  // the main program's block 0, then each routine's
  std::vector<size_t> of;           // by block: an index in startBlocks
};

// Block 0 is in the set from the start, so routine 0 exists even when nothing is called, and the
// set's order keeps the starts ascending for the walk below. With starts 0, 2 and 4 over six
// blocks, of becomes 0, 0, 1, 1, 2, 2.
Routines routinesOf(const FlowGraph& flow) {
  Routines r;
  std::set<size_t> starts{0};
  for (const FlowEdge& e : flow.edges) {
    if (e.edgeClass == EdgeClass::Call && e.to != kNoBlock) starts.insert(e.to);
  }
  r.startBlocks.assign(starts.begin(), starts.end());
  r.of.resize(flow.blocks.size());
  size_t current = 0;
  for (size_t b = 0; b < flow.blocks.size(); ++b) {
    while (current + 1 < r.startBlocks.size() && r.startBlocks[current + 1] <= b) ++current;
    r.of[b] = current;
  }
  return r;
}

// The blocks the flow reaches from `start` without a call.
std::vector<bool> reachedFrom(const FlowGraph& flow, size_t start) {
  // Successors by block. A conditional jump is followed like a plain one; calls and the remaining
  // edge classes are not, so a called routine stays out unless a jump or fall-through also leads
  // there.
  std::vector<std::vector<size_t>> next(flow.blocks.size());
  for (const FlowEdge& e : flow.edges) {
    bool flowsOn = e.edgeClass == EdgeClass::Jump || e.edgeClass == EdgeClass::FallThrough;
    if (flowsOn && e.to != kNoBlock) next[e.from].push_back(e.to);
  }
  std::vector<bool> seen(flow.blocks.size(), false);
  std::vector<size_t> work{start};
  seen[start] = true;
  while (!work.empty()) {
    size_t b = work.back();
    work.pop_back();
    for (size_t to : next[b]) {
      if (!seen[to]) {
        // Marked when queued, not when taken, so a block enters the work list once and loops in
        // the program end.
        seen[to] = true;
        work.push_back(to);
      }
    }
  }
  return seen;
}

// The text before the colon is the range of the block, not the statement that jumps, as in
// "100-190: then 100, on a condition".
std::string edgeTooltip(const FlowGraph& flow, const FlowEdge& e) {
  std::string from = blockLabel(flow.blocks[e.from]);
  std::string kind(lineRefKindName(e.kind));
  switch (e.edgeClass) {
    case EdgeClass::FallThrough:
      return from + " goes on to " + std::to_string(e.target);
    case EdgeClass::Jump:
      return from + ": " + kind + " " + std::to_string(e.target) +
             (e.conditional ? ", on a condition" : "");
    default:
      return from + ": " + kind + " " + std::to_string(e.target);
  }
}

// Draws one flow graph, whole or from one block. It keeps references to the flow and the options,
// which must outlive it, and the flow needs at least one block, since the constructor reads block
// 0. drawn_ fills as edges are written and is not reset, so an object serves for one drawing.
class FlowDrawing {
 public:
  FlowDrawing(const ProgramModel& model, const FlowGraph& flow, const DotOptions& options)
      : flow_(flow), options_(options), routines_(routinesOf(flow)) {
    std::vector<long> starts;
    for (size_t b : routines_.startBlocks) starts.push_back(flow.blocks[b].first);
    facts_ = routineFacts(model, starts);
  }

  // Every block, by routine. The routines stand in rows, in file order:
  // the edges between routines do not rank one below the other (all would
  // stand in one row below the main program, as wide as the program is
  // long), an invisible edge puts each routine below the one a row before.
  std::string whole() {
    std::vector<bool> all(flow_.blocks.size(), true);
    // With the main program alone there is nothing to frame or to arrange in rows.
    if (routines_.startBlocks.size() < 2) return blocks(all) + edges(all);
    // Must be set before edges() runs, which reads it. In routine() it stays empty, so edges there
    // rank as usual.
    betweenRoutines_ = "constraint=false, ";
    return clusters(all) + edges(all) + rows();
  }

  // The blocks reached from `start`, and what they lead to outside.
  std::string routine(size_t start) {
    std::vector<bool> shown = reachedFrom(flow_, start);
    return blocks(shown) + edges(shown);
  }

  // Titles were gathered for routine starts only, so another block gives its number alone. The
  // text is not escaped yet; callers pass it through dotQuoted.
  std::string routineTitle(size_t startBlock) const {
    long start = flow_.blocks[startBlock].first;
    auto it = facts_.titles.find(start);
    return std::to_string(start) + (it == facts_.titles.end() ? "" : " " + it->second);
  }

 private:
  std::string block(size_t b) const {
    const FlowBlock& block = flow_.blocks[b];
    std::string line = "b" + std::to_string(b) + " [label=\"" + blockLabel(block) +
                       "\", tooltip=\"lines " + blockLabel(block) + "\"";
    if (!options_.linkTo.empty()) line += url(options_.linkTo, block.first);
    return line + "];\n";
  }

  std::string blocks(const std::vector<bool>& shown) const {
    std::string out;
    for (size_t b = 0; b < flow_.blocks.size(); ++b) {
      if (shown[b]) out += "  " + block(b);
    }
    return out;
  }

  std::string clusters(const std::vector<bool>& shown) const {
    // Gathered by routine first, so that each subgraph can be written in one piece; the index also
    // names the cluster.
    std::vector<std::string> bodies(routines_.startBlocks.size());
    for (size_t b = 0; b < flow_.blocks.size(); ++b) {
      if (shown[b]) bodies[routines_.of[b]] += "    " + block(b);
    }
    std::string out;
    for (size_t r = 0; r < bodies.size(); ++r) {
      if (bodies[r].empty()) continue;
      std::string title =
          r == 0 ? "main program, from " + routineTitle(0) : routineTitle(routines_.startBlocks[r]);
      out += "  subgraph cluster_r" + std::to_string(r) + " {\n    label=" + dotQuoted(title) +
             "; style=rounded; color=\"#7f7f7f\"; tooltip=" + dotQuoted(title) + ";\n" + bodies[r] +
             "  }\n";
    }
    return out;
  }

  // The node an edge leads to outside the blocks shown: a missing target,
  // a routine called, a line referred to elsewhere.
  std::string outside(const FlowEdge& e, std::string& nodes) {
    std::string id;
    std::string line;
    if (e.to == kNoBlock) {
      id = (e.invalid ? "invalid" : "missing") + std::to_string(e.target);
      line = id + " [label=\"" + std::to_string(e.target) +
             (e.invalid ? "\\ninvalid" : "\\nno such line") + "\", " + kMissingStyle + "];\n";
    } else {
      id = "o" + std::to_string(e.to);
      bool call = e.edgeClass == EdgeClass::Call;
      std::string label = call ? routineTitle(e.to) : blockLabel(flow_.blocks[e.to]);
      line = id + " [label=" + dotQuoted((call ? "GOSUB " : "") + label) +
             ", style=dashed, tooltip=" + dotQuoted("outside: " + label) +
             (options_.linkTo.empty() ? "" : url(options_.linkTo, flow_.blocks[e.to].first)) +
             "];\n";
    }
    // Several edges can lead to the same outside node: the first writes it, later ones only use
    // its name. The label follows that first edge, so GOSUB appears only if that edge was a call.
    if (drawn_.insert(id).second) nodes += "  " + line;
    return id;
  }

  std::string edges(const std::vector<bool>& shown) {
    std::string nodes;
    std::string lines;
    for (const FlowEdge& e : flow_.edges) {
      if (!shown[e.from]) continue;
      // kNoBlock is tested first because it is no index into shown. outside() may append to nodes,
      // which goes out ahead of the lines.
      std::string to =
          e.to != kNoBlock && shown[e.to] ? "b" + std::to_string(e.to) : outside(e, nodes);
      // A missing target belongs to no routine, so its edge still takes part in the ranking.
      bool crosses = e.to != kNoBlock && routines_.of[e.from] != routines_.of[e.to];
      lines += "  b" + std::to_string(e.from) + " -> " + to + " [" +
               (crosses ? betweenRoutines_ : std::string()) + flowEdgeStyle(e) +
               ", tooltip=" + dotQuoted(edgeTooltip(flow_, e)) + "];\n";
    }
    return nodes + lines;
  }

  // Arranges the routines in a near square. Seven routines give perRow 3, since 2 * 2 < 7 <= 3 *
  // 3, and invisible edges from routine 0 to 3, 1 to 4, 2 to 5 and 3 to 6.
  std::string rows() const {
    size_t count = routines_.startBlocks.size();
    size_t perRow = 1;
    while (perRow * perRow < count) ++perRow;
    std::vector<size_t> lastBlock(count, 0);
    // Blocks are visited in ascending order, so the last write for a routine is its last block.
    for (size_t b = 0; b < flow_.blocks.size(); ++b) lastBlock[routines_.of[b]] = b;
    std::string out;
    for (size_t r = 0; r + perRow < count; ++r) {
      out += "  b" + std::to_string(lastBlock[r]) + " -> b" +
             std::to_string(routines_.startBlocks[r + perRow]) + " [style=invis];\n";
    }
    return out;
  }

  const FlowGraph& flow_;
  const DotOptions& options_;
  Routines routines_;
  RoutineFacts facts_;
  std::set<std::string> drawn_;
  std::string betweenRoutines_;  // the attributes of an edge from one routine to another
};

// Prefers a block that begins at the number. A number inside a block is placed by its statement's
// file line: 110 in block 100-190 yields that block, and the drawing then starts from 100.
size_t blockOfStatement(const ProgramModel& model, const FlowGraph& flow, long number) {
  for (size_t b = 0; b < flow.blocks.size(); ++b) {
    if (flow.blocks[b].first == number) return b;
  }
  for (const ModelStatement& s : model.statements) {
    if (s.number != number) continue;
    for (size_t b = 0; b < flow.blocks.size(); ++b) {
      if (flow.blocks[b].firstFileLine <= s.fileLine && s.fileLine <= flow.blocks[b].lastFileLine)
        return b;
    }
  }
  throw std::invalid_argument(fileNameText(model.programName) + ": --routine " +
                              std::to_string(number) + ": no line of the program has this number");
}

}  // namespace

// Has no legend or title, as the page prints its own. The empty linkTo makes nodes link to the #L
// anchors of the page itself.
std::string pageCallGraph(const ProgramModel& model, const CallGraph& calls) {
  std::string out = "digraph " + dotQuoted(fileNameText(model.programName)) + " {\n" +
                    "  graph [fontname=\"sans-serif\", fontsize=11];\n"
                    "  node [shape=box, style=rounded, fontname=\"sans-serif\", fontsize=11];\n"
                    "  edge [arrowsize=0.7];\n";
  appendCallGraphBody(out, model, calls, "");
  return out + "}\n";
}

std::string dressedGraph(const ProgramModel& model, const DotOptions& options) {
  FlowGraph flow = buildFlowGraph(model);
  // calls wins over routine when both are set.
  if (options.calls) {
    std::string out = graphHead(model, "subroutines") + kCallLegend;
    appendCallGraphBody(out, model, boundedCallGraph(model, flow), options.linkTo);
    return out + "}\n";
  }
  // FlowDrawing needs block 0, so a program without blocks gets a graph with only its head.
  if (flow.blocks.empty()) return graphHead(model, "flow of the program") + "}\n";
  FlowDrawing drawing(model, flow, options);
  // A negative number means that no single routine was asked for.
  if (options.routine >= 0) {
    size_t start = blockOfStatement(model, flow, options.routine);
    return graphHead(model, "flow of the routine at " + drawing.routineTitle(start)) + kFlowLegend +
           drawing.routine(start) + "}\n";
  }
  return graphHead(model, "flow of the program by routine") + kFlowLegend + drawing.whole() + "}\n";
}

}  // namespace korva
