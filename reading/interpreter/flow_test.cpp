/*
 * Feeds short BASIC programs, written as lists of text lines, through the line reader, the
 * statement reader and buildProgramFlow, and compares the resulting flow with expected line
 * numbers and statement indices. Program runs that chain in its constructor and keeps the
 * intermediate readings, so that its helpers can turn indices back into line numbers. Two tests
 * are tables of named cases that print the case's name on a mismatch; the other two check how
 * statements are numbered within lines and how loops are paired.
 */
#include "reading/interpreter/flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva {
namespace {

// The flow speaks in indices into its input, so readings has to keep the order of text:
// readings[i] belongs to line i.
struct Program {
  std::vector<std::string> text;
  std::vector<LineReading> readings;
  std::vector<LineStatements> statements;
  ProgramFlow flow;

  explicit Program(std::vector<std::string> lines) : text(std::move(lines)) {
    readings.reserve(text.size());
    statements.reserve(text.size());
    std::vector<FlowLineInput> input;
    for (const auto& line : text) {
      readings.push_back(readLine(line));
      statements.push_back(readStatements(readings.back(), line));
    }
    // The input is built in a second pass, once readings and statements have stopped growing,
    // because it holds views of their elements.
    for (size_t i = 0; i < text.size(); ++i) {
      input.push_back({readings[i].number, readings[i].numbered, text[i], readings[i].pieces,
                       viewOf(statements[i])});
    }
    flow = buildProgramFlow(input);
  }

  // The numbers of the lines none of whose statements is reached.
  std::vector<long> deadLines() const {
    const auto reached = reachedStatements(flow);
    std::vector<long> dead;
    for (std::uint32_t line : flow.runOrder) {
      bool any = false;
      for (std::uint32_t s = flow.lineStart[line]; s < flow.lineStart[line + 1]; ++s) {
        any = any || reached[s];
      }
      if (!any) dead.push_back(readings[line].number);
    }
    return dead;
  }

  // "start:returns" of each routine, by its line number.
  std::vector<std::string> routines() const {
    std::vector<std::string> out;
    for (const auto& r : flow.routines) {
      out.push_back(std::to_string(readings[lineOfStatement(flow, r.start)].number) +
                    (r.returns ? ":returns" : ":no-return"));
    }
    return out;
  }
};

using Numbers = std::vector<long>;

TEST(Flow, WhatIsNeverRun) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    Numbers dead;
  };
  const std::vector<Case> cases = {
      {"EndStops", {"10 END", "20 PRINT"}, {20}},
      {"VariablesNamedLikeKeywords",
       {"10 RUNSW%=0", "20 ENDPTR=1", "30 STOPBITS$=\"1\"", "40 ENDRAD=2", "50 PRINT"},
       {}},
      {"GotoSkips", {"10 GOTO 30", "20 PRINT", "30 END"}, {20}},
      {"IfThenGoesOnWhenFalse", {"10 IF A THEN END", "20 PRINT"}, {}},
      {"IfBothBranchesEnd", {"10 IF A THEN END ELSE STOP", "20 PRINT"}, {20}},
      {"IfThenLineBothWays", {"10 IF A THEN 30 ELSE 40", "20 PRINT", "30 END", "40 END"}, {20}},
      {"GosubReturnsToTheNext", {"10 GOSUB 100", "20 END", "100 RETURN"}, {}},
      {"ChainMergeGoesOnAtItsLine", {"10 CHAIN MERGE \"X\",30,ALL", "20 PRINT", "30 END"}, {20}},
      {"ChainEnds", {"10 CHAIN \"X\"", "20 PRINT"}, {20}},
      {"ErrorTrapIsAWayIn", {"10 ON ERROR GOTO 100", "20 END", "100 RESUME NEXT"}, {}},
      {"ErrorTrapOff", {"10 ON ERROR GOTO 0", "20 END", "100 RESUME NEXT"}, {100}},
      {"EventTrapIsAWayIn", {"10 ON KEY(1) GOSUB 100", "20 GOTO 20", "100 RETURN"}, {}},
      {"LaterLineReplacesEarlier", {"10 GOTO 30", "20 PRINT", "30 END", "20 STOP"}, {20}},
      {"ForWithNoTripsGoesPastNext",
       {"10 FOR I=1 TO N: GOTO 50", "20 NEXT I", "30 END", "50 END"},
       {20}},
      {"ListEndsAProgram", {"10 LIST", "20 PRINT"}, {20}},
      {"LinesSortedByNumber", {"20 END", "10 GOTO 20", "15 PRINT"}, {15}},
      // Numbers past 16 bits are found by searching, not by the table.
      {"NumbersPastSixteenBits",
       {"10 GOTO 30", "20 PRINT", "30 END", "70000 PRINT", "20 STOP"},
       {20, 70000}},
  };
  for (const auto& c : cases) EXPECT_EQ(Program(c.lines).deadLines(), c.dead) << c.name;
}

TEST(Flow, RoutinesAndTheirReturns) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> routines;
  };
  const std::vector<Case> cases = {
      {"Returns", {"10 GOSUB 100", "20 END", "100 PRINT", "110 RETURN"}, {"100:returns"}},
      {"Ends", {"10 GOSUB 100", "20 END", "100 PRINT", "110 END"}, {"100:no-return"}},
      {"ReturnInsideIf",
       {"10 GOSUB 100", "20 END", "100 IF A THEN RETURN", "110 GOTO 100"},
       {"100:returns"}},
      {"ThroughAnotherCall",
       {"10 GOSUB 100", "20 END", "100 GOSUB 200: RETURN", "200 END"},
       {"100:returns", "200:no-return"}},
      {"VariableNamedEndptr",
       {"10 GOSUB 100", "20 END", "100 ENDPTR=1", "110 RETURN"},
       {"100:returns"}},
      {"ManyCallsOneRoutine",
       {"10 GOSUB 100: GOSUB 100", "20 ON K GOSUB 100", "100 STOP"},
       {"100:no-return"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Program(c.lines).routines(), c.routines) << c.name;
}

TEST(Flow, WhatFollowsThenAndALineNumberBelongsToThen) {
  Program p({"10 IF A THEN 30: X=1", "20 PRINT", "30 END"});
  const auto reached = reachedStatements(p.flow);
  ASSERT_EQ(p.flow.lineStart[1], 2u);  // IF ... THEN 30, X=1
  EXPECT_TRUE(reached[0]);
  EXPECT_FALSE(reached[1]);  // X=1 runs only when THEN is taken, which jumps to 30
  EXPECT_TRUE(reached[2]);   // the false condition goes on with line 20
}

TEST(Flow, LoopsArePairedAsTheTextStands) {
  Program p(
      {"10 FOR I=1 TO 3: FOR J=1 TO 2", "20 NEXT J, I", "30 WHILE A: WEND", "40 NEXT", "50 WEND"});
  ASSERT_EQ(p.flow.loops.size(), 3u);
  EXPECT_EQ(p.flow.loops[0].variable, "I");
  EXPECT_EQ(p.flow.loops[0].close, p.flow.lineStart[1]);
  EXPECT_EQ(p.flow.loops[1].variable, "J");
  EXPECT_EQ(p.flow.loops[1].close, p.flow.lineStart[1]);
  EXPECT_EQ(p.flow.loops[2].kind, LoopKind::While);
  EXPECT_EQ(p.flow.loops[2].close, p.flow.lineStart[2] + 1);
  EXPECT_EQ(p.flow.unmatchedCloses,
            (std::vector<std::uint32_t>{p.flow.lineStart[3], p.flow.lineStart[4]}));
}

}  // namespace
}  // namespace korva
