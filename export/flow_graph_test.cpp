/*
 * Checks the flow graph and the subroutine graph on small BASIC programs whose block and edge
 * lists can be worked out by hand. Each case builds a model from source lines, adds references to
 * it, runs buildFlowGraph and, for calls, passes the result to buildCallGraph. References have to
 * be in the model before that, since both block starts and edges are derived from them. Results
 * are compared as text or counts, so the order of blocks, nodes and edges is under test as well as
 * their content.
 */
#include "export/flow_graph.h"

#include <gtest/gtest.h>

#include "export/test_model.h"

namespace korva {
namespace {

using testing::addRef;
using testing::modelOf;
using K = LineRefKind;

// Blocks appear in edges by index, b0 being the first, so a new block start in a program renumbers
// the later ones in its expected text.
std::string describe(const FlowGraph& g) {
  std::string out;
  for (const FlowBlock& b : g.blocks) {
    out += "[" + std::to_string(b.first) + "-" + std::to_string(b.last) + " lines " +
           std::to_string(b.firstFileLine) + "-" + std::to_string(b.lastFileLine) + "]\n";
  }
  for (const FlowEdge& e : g.edges) {
    // A target without a block has no index to print, so its statement number stands in. The
    // builder never sets missing on an invalid edge, so one word is enough.
    std::string to = e.to == kNoBlock
                         ? (e.invalid ? "invalid " : "missing ") + std::to_string(e.target)
                         : "b" + std::to_string(e.to);
    // Indexed by the value of EdgeClass, so the words must keep the order of its enumerators.
    const char* cls[] = {"call", "jump", "other", "fall"};
    out += "b" + std::to_string(e.from) + "->" + to + " " + cls[static_cast<int>(e.edgeClass)];
    // No reference makes a fall-through edge, so its kind is just the default and is left out.
    if (e.edgeClass != EdgeClass::FallThrough) out += " " + std::string(lineRefKindName(e.kind));
    if (e.conditional) out += " conditional";
    out += "\n";
  }
  return out;
}

// The second argument of addRef is the line's place in the file counted from 1, not its number:
// statement 100 is 7. Nothing has the numbers 8000 and 9000, which gives one missing call and one
// missing jump.
ProgramModel sample() {
  ProgramModel m = modelOf({
      "10 GOSUB 100",
      "20 IF A THEN 50 ELSE 60",
      "30 GOTO 10",
      "50 PRINT \"FIFTY\"",
      "60 ON K GOTO 10, 9000",
      "70 END",
      "100 PRINT \"SUB\": GOSUB 200",
      "110 GOSUB 8000:RETURN",
      "200 RESTORE 300: RETURN",
      "300 DATA 1",
  });
  addRef(m, 1, K::Gosub, "100");
  addRef(m, 2, K::Then, "50");
  addRef(m, 2, K::Else, "60");
  addRef(m, 3, K::Goto, "10");
  addRef(m, 5, K::OnGoto, "10");
  addRef(m, 5, K::OnGoto, "9000");
  addRef(m, 7, K::Gosub, "200");
  addRef(m, 8, K::Gosub, "8000");
  addRef(m, 9, K::Restore, "300");
  return m;
}

// Nothing targets 20, 30, 70 or 110, so they stay in the block before. Only b1 falls through, as
// 50 is a plain PRINT while the other blocks before the last end in GOTO, END or RETURN.
TEST(FlowGraph, BlocksStartAtTargetsAndEdgesFollowTheirKinds) {
  EXPECT_EQ(describe(buildFlowGraph(sample())),
            "[10-30 lines 1-3]\n"
            "[50-50 lines 4-4]\n"
            "[60-70 lines 5-6]\n"
            "[100-110 lines 7-8]\n"
            "[200-200 lines 9-9]\n"
            "[300-300 lines 10-10]\n"
            "b0->b3 call gosub\n"
            "b0->b1 jump then conditional\n"
            "b0->b2 jump else conditional\n"
            "b0->b0 jump goto\n"
            "b1->b2 fall\n"
            "b2->b0 jump on-goto conditional\n"
            "b2->missing 9000 jump on-goto conditional\n"
            "b3->b4 call gosub\n"
            "b3->missing 8000 call gosub\n"
            "b4->b5 other restore\n");
}

// Main reaches b0, b1 and b2 by jumps and fall-through, and their only call is to 100. The call to
// 200 belongs to 100 alone, because call edges are not followed. Node 3 has no block and so no
// edges of its own.
TEST(FlowGraph, SubroutineGraphLinksWhatEachRoutineReachesWithoutACall) {
  CallGraph calls = buildCallGraph(buildFlowGraph(sample()));
  std::string nodes;
  for (const CallNode& n : calls.nodes) {
    nodes +=
        std::to_string(n.start) + (n.main ? " main" : "") + (n.missing ? " missing" : "") + ";";
  }
  EXPECT_EQ(nodes, "10 main;100;200;8000 missing;");
  std::string edges;
  for (const CallEdge& e : calls.edges)
    edges += std::to_string(e.from) + ">" + std::to_string(e.to) + ";";
  EXPECT_EQ(edges, "0>1;1>2;1>3;");
}

// The limit is tested before each node, not each edge. With 0, main still adds 0>1, then node 1
// finds 1 > 0 and stops. With 3, the count reaches 3 but never exceeds it. Nodes are made before
// edges, so a cut graph keeps all four.
TEST(FlowGraph, AnEdgeLimitStopsTheSubroutineGraphEarly) {
  FlowGraph flow = buildFlowGraph(sample());
  CallGraph whole = buildCallGraph(flow, 3);
  EXPECT_FALSE(whole.cut);
  EXPECT_EQ(whole.edges.size(), 3u);
  CallGraph cut = buildCallGraph(flow, 0);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.nodes.size(), 4u);
}

// Nothing targets 200, so it shares the block of 100 and its own GOSUB 500 counts there too. Both
// calls set the same bit, hence a single 1>2.
TEST(FlowGraph, ARoutineReachedByAJumpCallsFromItsCaller) {
  // 100 jumps into 300, whose GOSUB 500 is therefore one of 100's calls.
  ProgramModel m = modelOf({
      "10 GOSUB 100:END",
      "100 GOTO 300",
      "200 GOSUB 500",
      "300 GOSUB 500:RETURN",
      "500 RETURN",
  });
  addRef(m, 1, K::Gosub, "100");
  addRef(m, 2, K::Goto, "300");
  addRef(m, 3, K::Gosub, "500");
  addRef(m, 4, K::Gosub, "500");
  CallGraph calls = buildCallGraph(buildFlowGraph(m));
  ASSERT_EQ(calls.nodes.size(), 3u);
  EXPECT_EQ(calls.nodes[1].start, 100);
  EXPECT_EQ(calls.nodes[2].start, 500);
  std::string edges;
  for (const CallEdge& e : calls.edges)
    edges += std::to_string(e.from) + ">" + std::to_string(e.to) + ";";
  // The main program ends at 10 and never falls into 200.
  EXPECT_EQ(edges, "0>1;1>2;");
}

// Nodes are numbered by ascending target, making 400 node 3 and 500 node 4 whatever the order of
// the calls.
TEST(FlowGraph, RoutinesThatShareCodeEachCallWhatItCalls) {
  // 100 and 200 both jump into 300, which calls 500 before 400: each of
  // them calls both, listed in node order.
  ProgramModel m = modelOf({
      "10 GOSUB 100:GOSUB 200:END",
      "100 GOTO 300",
      "200 GOTO 300",
      "300 GOSUB 500:GOSUB 400:RETURN",
      "400 RETURN",
      "500 RETURN",
  });
  addRef(m, 1, K::Gosub, "100");
  addRef(m, 1, K::Gosub, "200");
  addRef(m, 2, K::Goto, "300");
  addRef(m, 3, K::Goto, "300");
  addRef(m, 4, K::Gosub, "500");
  addRef(m, 4, K::Gosub, "400");
  CallGraph calls = buildCallGraph(buildFlowGraph(m));
  std::string nodes;
  for (const CallNode& n : calls.nodes) nodes += std::to_string(n.start) + ";";
  EXPECT_EQ(nodes, "10;100;200;400;500;");
  std::string edges;
  for (const CallEdge& e : calls.edges)
    edges += std::to_string(e.from) + ">" + std::to_string(e.to) + ";";
  EXPECT_EQ(edges, "0>1;0>2;1>3;1>4;2>3;2>4;");
}

// The walk closes 500 as part 1, the loop as part 2 and 100 as part 3. The set holding 700 is thus
// complete before the loop copies it, and the loop's before 100 does.
TEST(FlowGraph, CallsBeyondALoopReachEveryRoutineThatEntersIt) {
  // 300, 350 and 400 jump round in a loop; 400 leaves it for 500. 100
  // enters the loop at 300, 200 at 400: both call 600 (in the loop) and
  // 700 (after it).
  ProgramModel m = modelOf({
      "10 GOSUB 100:GOSUB 200:END",
      "100 GOTO 300",
      "200 GOTO 400",
      "300 GOSUB 600:GOTO 350",
      "350 GOTO 400",
      "400 IF X THEN 300 ELSE 500",
      "500 GOSUB 700:RETURN",
      "600 RETURN",
      "700 RETURN",
  });
  addRef(m, 1, K::Gosub, "100");
  addRef(m, 1, K::Gosub, "200");
  addRef(m, 2, K::Goto, "300");
  addRef(m, 3, K::Goto, "400");
  addRef(m, 4, K::Gosub, "600");
  addRef(m, 4, K::Goto, "350");
  addRef(m, 5, K::Goto, "400");
  addRef(m, 6, K::Then, "300");
  addRef(m, 6, K::Else, "500");
  addRef(m, 7, K::Gosub, "700");
  CallGraph calls = buildCallGraph(buildFlowGraph(m));
  std::string nodes;
  for (const CallNode& n : calls.nodes) nodes += std::to_string(n.start) + ";";
  EXPECT_EQ(nodes, "10;100;200;600;700;");
  std::string edges;
  for (const CallEdge& e : calls.edges)
    edges += std::to_string(e.from) + ">" + std::to_string(e.to) + ";";
  EXPECT_EQ(edges, "0>1;0>2;1>3;1>4;2>3;2>4;");
}

TEST(FlowGraph, GotoAfterIfIsConditionalAndKeepsTheFallThrough) {
  // 65535 is read as line 6553 and a 5 after it, as the interpreter reads it.
  ProgramModel m = modelOf({"10 IF A THEN GOTO 30", "20 PRINT", "30 GOTO 10", "40 GOTO 65535"});
  addRef(m, 1, K::Goto, "30");
  addRef(m, 3, K::Goto, "10");
  EXPECT_EQ(describe(buildFlowGraph(m)),
            "[10-20 lines 1-2]\n"
            "[30-40 lines 3-4]\n"
            "b0->b1 jump goto conditional\n"
            "b0->b1 fall\n"
            "b1->b0 jump goto\n"
            "b1->missing 6553 jump goto\n"
            "b1->missing 5 jump goto\n");
}

TEST(FlowGraph, UnnumberedLinesBelongToTheBlockBefore) {
  ProgramModel m = modelOf({"10 PRINT", "GOTO 10", "20 PRINT"});
  addRef(m, 2, K::Goto, "10");
  EXPECT_EQ(describe(buildFlowGraph(m)),
            "[10-20 lines 1-3]\n"
            "b0->b0 jump goto\n");
}

TEST(FlowGraph, AStoppedProgramEndsItsLastBlockBeforeTheStop) {
  ProgramModel m = modelOf({"10 GOTO 20", "20 PRINT"});
  m.lines.push_back("PRINT \"DIRECT\"");
  m.stop = ModelStop{"DIRECT STATEMENT IN FILE", std::string(m.lines.back()), 3};
  addRef(m, 1, K::Goto, "20");
  EXPECT_EQ(describe(buildFlowGraph(m)),
            "[10-10 lines 1-1]\n"
            "[20-20 lines 2-2]\n"
            "b0->b1 jump goto\n");
}

TEST(FlowGraph, RemarksAfterAReturnDoNotFallIntoTheNextRoutine) {
  ProgramModel m =
      modelOf({"10 GOSUB 100:GOSUB 200:END", "100 PRINT 1", "110 RETURN",
               "120 ' THE SECOND ROUTINE", "", "130 REM FOLLOWS", "200 PRINT 2", "210 RETURN"});
  addRef(m, 1, K::Gosub, "100");
  addRef(m, 1, K::Gosub, "200");
  EXPECT_EQ(describe(buildFlowGraph(m)),
            "[10-10 lines 1-1]\n"
            "[100-130 lines 2-6]\n"
            "[200-210 lines 7-8]\n"
            "b0->b1 call gosub\n"
            "b0->b2 call gosub\n");
}

// Main's node is made from the first block, so without blocks the subroutine graph must stay empty
// too.
TEST(FlowGraph, AnEmptyProgramHasNoBlocks) {
  ProgramModel m;
  EXPECT_TRUE(buildFlowGraph(m).blocks.empty());
  EXPECT_TRUE(buildCallGraph(buildFlowGraph(m)).nodes.empty());
}

}  // namespace
}  // namespace korva

namespace korva {
namespace {

TEST(FlowGraph, ATargetZeroThatMeansNoneIsNoEdge) {
  ProgramModel m =
      testing::modelOf({"10 ON ERROR GOTO 0", "20 ON KEY(1) GOSUB 0", "30 RESUME 0", "40 GOTO 0"});
  FlowGraph g = buildFlowGraph(m);
  ASSERT_EQ(g.edges.size(), 1u);
  EXPECT_EQ(g.edges[0].kind, LineRefKind::Goto);
  EXPECT_TRUE(g.edges[0].missing);
  EXPECT_EQ(buildCallGraph(g).nodes.size(), 1u);
}

}  // namespace
}  // namespace korva
