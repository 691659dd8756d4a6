/*
 * Checks the drawings by searching the DOT text for fragments, on small models whose references
 * are added by hand. Three tests go through dotGraph on the shared program(), so they also cover
 * its choice of the dressed drawing; the last calls pageCallGraph directly. A failed search prints
 * the text it looked in.
 */
#include "export/graph_dressing.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "export/test_model.h"

namespace korva {
namespace {

using testing::addRef;
using testing::modelOf;
using K = LineRefKind;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A main program calling two routines with a heading each, the second
// calling a line that does not exist, and a routine called only from an
// error trap.
ProgramModel program() {
  ProgramModel m = modelOf({"10 ON ERROR GOTO 500", "20 GOSUB 100", "30 GOSUB 200", "40 END",
                            "100 REM --- SHOW SCORE ---", "110 IF A THEN 100", "120 RETURN",
                            "190 REM ===== READ THE KEYS =====", "200 GOTO 210", "210 GOSUB 900",
                            "220 RETURN", "300 RETURN", "500 GOSUB 300:RESUME"});
  // The second argument counts the lines from 1: 6 is the line numbered 110, 13 the line numbered
  // 500.
  addRef(m, 1, K::OnErrorGoto, "500");
  addRef(m, 2, K::Gosub, "100");
  addRef(m, 3, K::Gosub, "200");
  addRef(m, 6, K::Then, "100");
  addRef(m, 9, K::Goto, "210");
  addRef(m, 10, K::Gosub, "900");
  addRef(m, 13, K::Gosub, "300");
  return m;
}

TEST(GraphDressing, TheFlowIsDrawnByRoutineWithATitleAndALegend) {
  DotOptions options;
  options.dressed = true;
  std::string dot = dotGraph(program(), options);
  EXPECT_TRUE(has(dot, "  label=\"PROG.BAS \xE2\x80\x94 flow of the program by routine\";\n"))
      << dot;
  EXPECT_TRUE(has(dot, "subgraph cluster_legend {")) << dot;
  EXPECT_TRUE(has(dot, "  subgraph cluster_r0 {\n    label=\"main program, from 10\";")) << dot;
  EXPECT_TRUE(has(dot, "  subgraph cluster_r1 {\n    label=\"100 SHOW SCORE\";")) << dot;
  EXPECT_TRUE(has(dot, "  subgraph cluster_r2 {\n    label=\"200 READ THE KEYS\";")) << dot;
  // The blocks of 200 and 210 are both in the routine at 200.
  size_t cluster = dot.find("cluster_r2");
  size_t next = dot.find("subgraph", cluster);
  // Cut at the next subgraph, so the labels are sought in this cluster only; without a next one,
  // substr runs to the end.
  std::string body = dot.substr(cluster, next - cluster);
  EXPECT_TRUE(has(body, "label=\"200\"") && has(body, "label=\"210-220\"")) << body;
  EXPECT_TRUE(has(dot, "[label=\"900\\nno such line\", color=red")) << dot;
  EXPECT_TRUE(has(dot, "tooltip=\"100-190: then 100, on a condition\"")) << dot;
  // linkTo is not set, so no node may carry a link.
  EXPECT_FALSE(has(dot, "URL=")) << dot;
}

TEST(GraphDressing, OneRoutineAloneWithWhatItCallsOutside) {
  DotOptions options;
  // dressed is not set here: naming a routine is enough to get the titled drawing.
  options.routine = 200;
  options.linkTo = "PROG.html";
  std::string dot = dotGraph(program(), options);
  EXPECT_TRUE(has(dot, "flow of the routine at 200 READ THE KEYS")) << dot;
  EXPECT_TRUE(has(dot, "[label=\"200\", tooltip=\"lines 200\", URL=\"PROG.html#L200\"]")) << dot;
  EXPECT_TRUE(has(dot, "[label=\"210-220\"")) << dot;
  EXPECT_FALSE(has(dot, "label=\"10-40\"")) << dot;
  // Nothing reached from 200 leads to the routine at 100, so its title must not appear even as an
  // outside node.
  EXPECT_FALSE(has(dot, "SHOW SCORE")) << dot;
  EXPECT_TRUE(has(dot, "missing900")) << dot;
  options.routine = 555;
  EXPECT_THROW(dotGraph(program(), options), std::invalid_argument);
}

TEST(GraphDressing, TheSubroutineGraphGroupsWhatNothingCalls) {
  DotOptions options;
  options.dressed = true;
  options.calls = true;
  options.linkTo = "P.html";
  std::string dot = dotGraph(program(), options);
  EXPECT_TRUE(has(dot,
                  "[label=\"100\\nSHOW SCORE\", tooltip=\"The routine at 100: SHOW SCORE; "
                  "called from 1 statement\", URL=\"P.html#L100\"]"))
      << dot;
  size_t group = dot.find("subgraph cluster_uncalled {");
  ASSERT_NE(group, std::string::npos) << dot;
  // The group ends at the first brace indented by two blanks.
  std::string rest = dot.substr(group, dot.find("  }\n", group) - group);
  // 300 is called only from 500, which only the error trap reaches. It has no remark, so its label
  // is the bare number.
  EXPECT_TRUE(has(rest, "label=\"300\"")) << rest;
  // The closing quote is left out because the label of 100 goes on with its title.
  EXPECT_FALSE(has(rest, "label=\"100")) << rest;
  EXPECT_TRUE(has(dot,
                  "[label=\"900\\nno such line\", tooltip=\"GOSUB 900: no line has this "
                  "number\", color=red"))
      << dot;
}

TEST(GraphDressing, TheAsideTextOfANodeIsQuotedAndWrapped) {
  ProgramModel m = modelOf(
      {"10 GOSUB 100", "20 END", "100 REM \"QUOTED\" AND A LONG TITLE OF WORDS", "110 RETURN"});
  addRef(m, 1, K::Gosub, "100");
  std::string dot = pageCallGraph(m, buildCallGraph(buildFlowGraph(m)));
  // The backslashes before the quotes count towards the width: the first line is 21 long after
  // LONG, and 21 + 5 for TITLE passes 22.
  EXPECT_TRUE(has(dot, "label=\"100\\n\\\"QUOTED\\\" AND A LONG\\nTITLE OF WORDS\"")) << dot;
}

}  // namespace
}  // namespace korva
