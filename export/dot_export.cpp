/*
 * Writes a program's flow or its subroutine calls as DOT text. dotGraph sends dressed and
 * single-routine requests to dressedGraph; for the others it builds the flow graph and appends
 * either flowBody or the call graph's nodes and edges between a shared head and end. Node ids are
 * made from positions in the graph's vectors, so nodes and edges must be written from the same
 * unchanged graph. pageGraph takes its own path: it measures the call graph first and makes DOT
 * text only when the size is within the page's limits.
 */
#include "export/dot_export.h"

#include <charconv>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "export/export_text.h"
#include "export/flow_graph.h"
#include "export/graph_dressing.h"

namespace korva {

std::string dotQuoted(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    // Unsigned, because where char is signed the bytes of a UTF-8 character would be negative and
    // pass for control characters.
    auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code < 0x20 || code == 0x7F) {
      char buffer[8];
      // Writes two backslashes, which DOT reads as one literal backslash: a line feed is shown as
      // the text \x0A. The five characters and the closing zero fit the buffer.
      std::snprintf(buffer, sizeof buffer, "\\\\x%02X", code);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + '"';
}

namespace {

constexpr const char* kGraphStyle =
    "  node [shape=box, fontname=\"monospace\"];\n"
    "  edge [fontname=\"monospace\", fontsize=10];\n";
constexpr std::string_view kGraphEnd = "}\n";

std::string blockLabel(const FlowBlock& b) {
  std::string label = std::to_string(b.first);
  if (b.last != b.first) label += "-" + std::to_string(b.last);
  return label;
}

// The result begins with a comma, so it can only follow another attribute in the node's brackets.
std::string link(const DotOptions& options, long number) {
  if (!options.links && options.linkTo.empty()) return {};
  std::string page = dotQuoted(options.linkTo);
  // dotQuoted is used for its escapes; its outer quotes are cut off so that "#L" and the number
  // can join the same string.
  return ", URL=\"" + page.substr(1, page.size() - 2) + "#L" + std::to_string(number) + "\"";
}

// The prefix keeps the two kinds apart when the same number occurs as both, and `drawn` in
// flowBody uses the same pair as its key.
std::string targetNodeId(long target, bool invalid) {
  return invalid ? "invalid" + std::to_string(target) : "missing" + std::to_string(target);
}

std::string targetNode(long target, bool invalid) {
  // The backslash and n reach DOT as its own line break in a label; dotQuoted would double the
  // backslash and show it as text.
  std::string what = invalid ? "\\ninvalid" : "\\nmissing";
  return "  " + targetNodeId(target, invalid) + " [label=\"" + std::to_string(target) + what +
         "\", " + kMissingStyle + "];\n";
}

std::string flowBody(const FlowGraph& flow, const DotOptions& options) {
  std::string out;
  for (size_t i = 0; i < flow.blocks.size(); ++i) {
    const FlowBlock& b = flow.blocks[i];
    out += "  b" + std::to_string(i) + " [label=\"" + blockLabel(b) + "\"" +
           link(options, b.first) + "];\n";
  }
  // Target nodes and edges are gathered apart, so one pass over the edges still puts every node
  // before the first edge.
  std::string targets;
  std::string edges;
  std::set<std::pair<long, bool>> drawn;
  for (const FlowEdge& e : flow.edges) {
    std::string to = "b" + std::to_string(e.to);
    if (e.to == kNoBlock) {
      to = targetNodeId(e.target, e.invalid);
      // The insertion succeeds only the first time, so two jumps to a missing 9000 share one red
      // node.
      if (drawn.emplace(e.target, e.invalid).second) targets += targetNode(e.target, e.invalid);
    }
    edges += "  b" + std::to_string(e.from) + " -> " + to + " [" + flowEdgeStyle(e) + "];\n";
  }
  return out + targets + edges;
}

void appendCallNodeId(std::string& out, size_t n) {
  // Room for the 20 digits of the largest 64-bit number, so to_chars cannot run out of space.
  char digits[24];
  out += 's';
  out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

void appendCallNodes(std::string& out, const CallGraph& calls, const DotOptions& options) {
  for (size_t n = 0; n < calls.nodes.size(); ++n) {
    const CallNode& node = calls.nodes[n];
    std::string label =
        node.main ? "main\\n" + std::to_string(node.start) : std::to_string(node.start);
    out += "  ";
    appendCallNodeId(out, n);
    out += " [label=\"" + label;
    if (node.missing || node.invalid) {
      // A missing or invalid target gets no link, as link() is called only in the other branch;
      // invalid wins if both flags are set. Each branch closes the label's quote itself.
      out += std::string(node.invalid ? "\\ninvalid" : "\\nmissing") + "\", " + kMissingStyle;
    } else {
      out += "\"" + link(options, node.start);
    }
    out += "];\n";
  }
}

// A graph of thousands of routines has millions of calls, tens of
// megabytes: each call line `  s1 -> s2 [style=bold];` is put together
// from two halves made once for each node, onto an output grown once (to
// hold the graph's end as well).
void appendCallEdges(std::string& out, const CallGraph& calls) {
  // Both vectors are indexed by node number, as the edges' `from` and `to` are. For 0 to 1 the
  // halves are "  s0" and " -> s1 [style=bold];" with its line end.
  std::vector<std::string> froms;
  std::vector<std::string> tos;
  for (size_t n = 0; n < calls.nodes.size(); ++n) {
    std::string id;
    appendCallNodeId(id, n);
    froms.push_back("  " + id);
    tos.push_back(" -> " + id + " [style=bold];\n");
  }
  size_t size = out.size();
  // The exact size is summed before anything is appended, so the loop below never has to move the
  // text to a larger buffer.
  for (const CallEdge& e : calls.edges) size += froms[e.from].size() + tos[e.to].size();
  out.reserve(size + kGraphEnd.size());
  for (const CallEdge& e : calls.edges) {
    out += froms[e.from];
    out += tos[e.to];
  }
}

void appendCallBody(std::string& out, const CallGraph& calls, const DotOptions& options) {
  appendCallNodes(out, calls, options);
  appendCallEdges(out, calls);
}

}  // namespace

std::string flowEdgeStyle(const FlowEdge& e) {
  switch (e.edgeClass) {
    case EdgeClass::Call:
      return "style=bold";
    case EdgeClass::Jump:
      return e.conditional ? "style=dashed" : "style=solid";
    case EdgeClass::FallThrough:
      return "style=dotted";
    case EdgeClass::Other:
      break;
  }
  // Reached by EdgeClass::Other through its break; the label names the kind, since all such edges
  // share the grey.
  return "color=grey, fontcolor=grey, label=\"" + std::string(lineRefKindName(e.kind)) + "\"";
}

CallGraph boundedCallGraph(const ProgramModel& model, const FlowGraph& flow) {
  CallGraph calls = buildCallGraph(flow, kMostDrawnCalls);
  // `cut` has to be tested as well as the count, because the builder is given the limit.
  if (calls.cut || calls.edges.size() > kMostDrawnCalls) {
    throw GraphTooLarge(model.programName + ": the subroutine graph has " +
                        std::to_string(calls.nodes.size()) + " routines and more than " +
                        std::to_string(kMostDrawnCalls) + " calls, more than --calls draws");
  }
  return calls;
}

std::string dotGraph(const ProgramModel& model, const DotOptions& options) {
  // A routine number of 0 or more takes this path even when `dressed` is off.
  if (options.dressed || options.routine >= 0) return dressedGraph(model, options);
  FlowGraph flow = buildFlowGraph(model);
  std::string out = "digraph " + dotQuoted(fileNameText(model.programName)) + " {\n";
  out += kGraphStyle;
  if (options.calls) {
    appendCallBody(out, boundedCallGraph(model, flow), options);
  } else {
    out += flowBody(flow, options);
  }
  out += kGraphEnd;
  return out;
}

PageGraph pageGraph(const ProgramModel& model) {
  CallGraph calls = buildCallGraph(buildFlowGraph(model), kPageGraphMaxEdges);
  PageGraph page{"", calls.nodes.size(), calls.edges.size(), calls.cut};
  // `dot` stays empty here, but the sizes are filled in, so the caller can still tell how large
  // the graph is.
  if (!page.drawable()) return page;
  page.dot = pageCallGraph(model, calls);
  return page;
}

std::string dotExport(const std::vector<ProgramModel>& models, const DotOptions& options) {
  if (models.size() == 1) return dotGraph(models.front(), options);
  std::string out;
  for (const ProgramModel& m : models) out += dotGraph(m, options);
  return out;
}

}  // namespace korva
