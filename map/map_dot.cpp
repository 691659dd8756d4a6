/*
 * Turns a folder map into DOT text by appending to one string as it walks the folders, the links
 * between programs and the uses of the data files. Node names come from positions: p and d with
 * the index in map.programs and map.files, and m with a number handed out the first time a missing
 * target is met. The clusters declare these nodes first, and the edges written after them refer to
 * the same names, so both sides must build them alike. Labels and names pass through dotQuoted,
 * while styles are fixed text.
 */
#include "map/map_dot.h"

#include <map>
#include <set>

#include "export/dot_export.h"
#include "export/export_text.h"

namespace korva {

namespace {

constexpr const char* kProgramShape = "shape=box";
constexpr const char* kFileShape = "shape=cylinder, color=gray40";
constexpr const char* kMissingShape = "shape=box, style=dashed, color=red, fontcolor=red";

// A label of two lines in DOT's own escape for a line break.
std::string twoLines(const std::string& first, const std::string& second) {
  // Both texts come back in their own quotes, so the closing quote of the first and the opening
  // quote of the second are cut to leave a single quoted label. NOPE.BAS and (missing) become
  // "NOPE.BAS\n(missing)", where \n stays a backslash and a letter for Graphviz to read.
  std::string top = dotQuoted(first);
  top.pop_back();
  return top + "\\n" + dotQuoted(second).substr(1);
}

std::string startLabel(const ProgramStart& s) {
  std::string label(startVerbName(s.verb));
  if (s.entryLine) label += " " + std::to_string(*s.entryLine);
  if (s.all) label += " ALL";
  if (s.keepFiles) label += " ,R";
  return label;
}

// Mode and record length are left out when the statement has none, so an OPEN for output without a
// length reads OPEN output.
std::string fileLabel(const FileUse& use) {
  std::string label(fileVerbName(use.verb));
  if (use.mode != OpenMode::None) label += " " + std::string(openModeName(use.mode));
  if (use.recordLength) label += " " + std::to_string(*use.recordLength);
  return label;
}

class Drawing {
 public:
  Drawing(const FolderMap& map, const MapDotOptions& options) : map_(map), options_(options) {}

  // Draws once per object: the text is moved out at the end, and the sets of edges and missing
  // nodes already drawn are not cleared.
  std::string draw() {
    out_ =
        "digraph \"map\" {\n  rankdir=LR;\n  node [fontname=\"monospace\"];\n"
        "  edge [fontname=\"monospace\", fontsize=10];\n";
    for (size_t f = 0; f < map_.folders.size(); ++f) cluster(f);
    for (const MapLink& link : map_.links) linkEdge(link);
    for (size_t f = 0; f < map_.files.size(); ++f) fileEdges(f);
    legend();
    out_ += "}\n";
    return std::move(out_);
  }

 private:
  // Programs, data files and missing targets belong to the cluster whose folder text equals theirs
  // exactly. Graphviz frames a subgraph because its name starts with cluster, so that prefix has
  // to stay.
  void cluster(size_t f) {
    const std::string& folder = map_.folders[f];
    out_ += "  subgraph \"cluster_" + std::to_string(f) +
            "\" {\n    label=" + dotQuoted(fileNameText(folder)) + ";\n";
    for (size_t p = 0; p < map_.programs.size(); ++p) {
      const MapProgram& program = map_.programs[p];
      if (program.folder != folder) continue;
      out_ += "    p" + std::to_string(p) + " [" + kProgramShape +
              ", label=" + dotQuoted(fileNameText(program.name));
      // A program with an error keeps its node, outlined in red, so links to it still have an end.
      if (!program.error.empty()) out_ += ", color=red";
      if (options_.programPage) out_ += ", URL=" + dotQuoted(options_.programPage(p));
      out_ += "];\n";
    }
    for (size_t i = 0; i < map_.files.size(); ++i) {
      const MapFile& file = map_.files[i];
      if (file.folder != folder) continue;
      out_ += "    d" + std::to_string(i) + " [" + kFileShape + ", label=" +
              (file.present ? dotQuoted(unicodeText(file.key, file.charset))
                            : twoLines(unicodeText(file.key, file.charset), "(not in folder)")) +
              (file.present ? "" : ", style=dashed") + "];\n";
    }
    // A missing target has no folder entry of its own, so it is drawn in the folder of the program
    // that starts it. Several starts of the same target share one node, and the state of the first
    // link met gives the second line of its label.
    for (const MapLink& link : map_.links) {
      if (link.to || map_.programs[link.from].folder != folder) continue;
      std::string id = missingNode(link);
      if (!drawnMissing_.insert(id).second) continue;
      out_ += "    " + id + " [" + kMissingShape + ", label=" +
              twoLines(unicodeText(link.target.key, map_.programs[link.from].charset),
                       "(" + stateWord(link.state) + ")") +
              "];\n";
    }
    out_ += "  }\n";
  }

  static std::string stateWord(TargetState state) {
    switch (state) {
      case TargetState::NotMapped:
        return "not mapped";
      case TargetState::NotProgram:
        return "not a program";
      default:
        return "missing";
    }
  }

  // The same target missing from two folders gets two nodes, since the folder is part of the key.
  // The size is taken before the insertion, so new keys get m0, m1 and so on, while a known key
  // keeps its number; cluster() and linkEdge() can therefore call this in any order and agree.
  std::string missingNode(const MapLink& link) {
    auto key = std::make_pair(map_.programs[link.from].folder, link.target.key);
    auto [at, added] = missingIds_.emplace(key, missingIds_.size());
    return "m" + std::to_string(at->second);
  }

  // The whole line is the key for duplicates: two equal statements give one arrow, but CHAIN 100
  // and CHAIN 150 between the same programs stay two. An empty style adds no comma after the
  // label.
  void edge(const std::string& from, const std::string& to, const std::string& label,
            const char* style) {
    // The label is ours: verbs, modes and numbers.
    std::string line = "  " + from + " -> " + to + " [label=" + dotQuoted(label) +
                       (*style ? ", " : "") + style + "];\n";
    if (edges_.insert(line).second) out_ += line;
  }

  void linkEdge(const MapLink& link) {
    const ProgramStart& s = map_.programs[link.from].links.starts[link.start];
    std::string to = link.to ? "p" + std::to_string(*link.to) : missingNode(link);
    // Verbs other than RUN and CHAIN fall through to dashed. The legend repeats these styles by
    // hand and must change with them.
    const char* style = s.verb == StartVerb::Run     ? ""
                        : s.verb == StartVerb::Chain ? "style=bold"
                                                     : "style=dashed";
    edge("p" + std::to_string(link.from), to, startLabel(s), style);
  }

  // Arrows follow the data: out of the program for a write, into it for a read. A use that does
  // both gives two edges, and one that does neither is kept as a dotted edge, so the file still
  // shows who names it.
  void fileEdges(size_t f) {
    for (const DataUse& d : map_.files[f].uses) {
      const FileUse& use = map_.programs[d.program].links.files[d.use];
      std::string program = "p" + std::to_string(d.program), file = "d" + std::to_string(f);
      if (usesWrite(map_.programs[d.program].links, use))
        edge(program, file, fileLabel(use), "color=gray40");
      if (usesRead(map_.programs[d.program].links, use))
        edge(file, program, fileLabel(use), "color=gray40");
      if (!usesRead(map_.programs[d.program].links, use) &&
          !usesWrite(map_.programs[d.program].links, use))
        edge(program, file, fileLabel(use), "color=gray40, style=dotted");
    }
  }

  // The samples are fixed text with names starting legend_, which cannot meet the p, d and m names
  // of the real nodes.
  void legend() {
    out_ +=
        "  subgraph \"cluster_legend\" {\n    label=\"legend\";\n"
        "    legend_program [shape=box, label=\"program\"];\n"
        "    legend_file [shape=cylinder, color=gray40, label=\"data file\"];\n"
        "    legend_missing [shape=box, style=dashed, color=red, fontcolor=red, label=\"missing "
        "program\"];\n"
        "    legend_other [shape=box, label=\"program\"];\n"
        "    legend_program -> legend_other [label=\"CHAIN line ALL\", style=bold];\n"
        "    legend_program -> legend_missing [label=\"RUN\"];\n"
        "    legend_other -> legend_program [label=\"CHAIN MERGE, MERGE, LOAD\", style=dashed];\n"
        "    legend_program -> legend_file [label=\"writes\", color=gray40];\n"
        "    legend_file -> legend_program [label=\"read by\", color=gray40];\n"
        "  }\n";
  }

  // Both references must outlive the drawing; mapDot creates and uses it within one expression.
  const FolderMap& map_;
  const MapDotOptions& options_;
  std::string out_;
  std::set<std::string> edges_;
  std::map<std::pair<std::string, std::string>, size_t> missingIds_;
  std::set<std::string> drawnMissing_;
};

}  // namespace

std::string mapDot(const FolderMap& map, const MapDotOptions& options) {
  return Drawing(map, options).draw();
}

}  // namespace korva
