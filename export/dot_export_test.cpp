/*
 * Compares DOT text with what small programs should give, whole where the order of lines matters
 * and by single lines elsewhere. Most tests share small(), whose four lines cover a call, a
 * conditional jump, a jump to a missing line and a reference of another kind.
 */
#include "export/dot_export.h"

#include <gtest/gtest.h>

#include "export/test_model.h"

namespace korva {
namespace {

using testing::addRef;
using testing::modelOf;
using K = LineRefKind;

// The references are added by hand; the number given to addRef counts the lines from 1, so 4 is
// the line numbered 100.
ProgramModel small() {
  ProgramModel m =
      modelOf({"10 GOSUB 100", "20 IF A THEN 10", "30 GOTO 9000", "100 RESTORE 10:RETURN"});
  addRef(m, 1, K::Gosub, "100");
  addRef(m, 2, K::Then, "10");
  addRef(m, 3, K::Goto, "9000");
  addRef(m, 4, K::Restore, "10");
  return m;
}

TEST(DotExport, BlocksAndEdgesWithTheirStyles) {
  EXPECT_EQ(dotGraph(small(), {}),
            "digraph \"PROG.BAS\" {\n"
            "  node [shape=box, fontname=\"monospace\"];\n"
            "  edge [fontname=\"monospace\", fontsize=10];\n"
            "  b0 [label=\"10-30\"];\n"
            "  b1 [label=\"100\"];\n"
            "  missing9000 [label=\"9000\\nmissing\", color=red, fontcolor=red, style=bold];\n"
            "  b0 -> b1 [style=bold];\n"
            "  b0 -> b0 [style=dashed];\n"
            "  b0 -> missing9000 [style=solid];\n"
            "  b1 -> b0 [color=grey, fontcolor=grey, label=\"restore\"];\n"
            "}\n");
}

TEST(DotExport, FallThroughIsDotted) {
  ProgramModel m = modelOf({"10 GOTO 30", "20 PRINT", "30 GOTO 20"});
  addRef(m, 1, K::Goto, "30");
  addRef(m, 3, K::Goto, "20");
  std::string dot = dotGraph(m, {});
  EXPECT_NE(dot.find("  b1 -> b2 [style=dotted];\n"), std::string::npos) << dot;
  EXPECT_EQ(dot.find("b0 -> b1"), std::string::npos) << dot;
}

// The missing 9000 has no node here: it is reached by a GOTO, not by a call. With `links` set and
// `linkTo` empty, the URL is only the fragment.
TEST(DotExport, SubroutineGraphWithLinks) {
  DotOptions options;
  options.calls = true;
  options.links = true;
  EXPECT_EQ(dotGraph(small(), options),
            "digraph \"PROG.BAS\" {\n"
            "  node [shape=box, fontname=\"monospace\"];\n"
            "  edge [fontname=\"monospace\", fontsize=10];\n"
            "  s0 [label=\"main\\n10\", URL=\"#L10\"];\n"
            "  s1 [label=\"100\", URL=\"#L100\"];\n"
            "  s0 -> s1 [style=bold];\n"
            "}\n");
}

TEST(DotExport, ThePageGraphIsTheNamedSubroutineGraphWithItsSize) {
  PageGraph graph = pageGraph(small());
  EXPECT_NE(graph.dot.find("  s0 [label=\"10\\nmain program\", tooltip=\"The main program, from "
                           "10\", URL=\"#L10\"];\n"),
            std::string::npos)
      << graph.dot;
  EXPECT_NE(graph.dot.find("  s0 -> s1 [style=bold, tooltip=\"10 calls 100\"];\n"),
            std::string::npos)
      << graph.dot;
  EXPECT_EQ(graph.nodes, 2u);
  EXPECT_EQ(graph.edges, 1u);
  EXPECT_TRUE(graph.drawable());
  // One past each limit in turn, with the other size within bounds, shows that either limit alone
  // is enough to refuse the drawing.
  EXPECT_FALSE((PageGraph{"", kPageGraphMaxNodes + 1, 0, false}).drawable());
  EXPECT_FALSE((PageGraph{"", 1, kPageGraphMaxEdges + 1, true}).drawable());
}

// `links` stays off: a page name alone is enough to produce URLs, and the quotes in it must be
// escaped inside the attribute.
TEST(DotExport, LinksToAPageNamedByTheUser) {
  DotOptions options;
  options.linkTo = "MY \"PAGE\".html";
  std::string dot = dotGraph(small(), options);
  EXPECT_NE(dot.find("  b0 [label=\"10-30\", URL=\"MY \\\"PAGE\\\".html#L10\"];\n"),
            std::string::npos)
      << dot;
}

TEST(DotExport, QuotedTextEscapesWhatDotWouldRead) {
  EXPECT_EQ(dotQuoted("A\"B\\C"), "\"A\\\"B\\\\C\"");
  EXPECT_EQ(dotQuoted(std::string("X\nY\x01", 4)), "\"X\\\\x0AY\\\\x01\"");
  EXPECT_EQ(dotQuoted("<&>ü"), "\"<&>ü\"");
  ProgramModel m = modelOf({"10 END"}, "A\"B.BAS");
  // The first 20 characters run exactly to the opening brace, with the escaped quote counted as
  // two.
  EXPECT_EQ(dotGraph(m, {}).substr(0, 20), "digraph \"A\\\"B.BAS\" {");
}

}  // namespace
}  // namespace korva
