/*
 * Runs checkUnreachable over small BASIC programs and compares the places of the dead runs it
 * reports. A place is the file line and column where a run's first line starts, so the expected
 * columns are all 1, and the file line is the position in the list, not the BASIC number. The last
 * test empties the model's references first, to show that the check does not depend on them.
 */
#include "checks/unreachable.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class UnreachableTest : public ::testing::TestWithParam<CheckCase> {};

// Only places are compared, not the text, so the extent of a run shows just in how many findings
// there are.
TEST_P(UnreachableTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  auto findings = checkUnreachable(testing::modelOf(c.lines));
  EXPECT_EQ(testing::placesOf(findings), c.places);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, UnreachableTest,
    ::testing::ValuesIn(std::vector<CheckCase>{
        {"AfterGoto", {"10 GOTO 40", "20 PRINT", "30 GOTO 20", "40 END"}, {"2:1"}},
        // Variables whose names begin with a keyword (programs of the corpus).
        {"RunswIsAVariable", {"90 RUNSW%=0", "99 PRINT RUNSW%", "60002 END"}, {}},
        {"StopbitsIsAVariable", {"290 STOPBITS$=\"1\"", "300 PRINT", "310 END"}, {}},
        {"EndradIsAVariable", {"3021 ENDRAD=2*3.141593", "3025 PRINT", "3026 END"}, {}},
        {"ChainMergeGoesOnAtItsLine",
         {"10110 CHAIN MERGE \"chasm.ovl\",10120,ALL,DELETE 50000-51570", "10120 PRINT",
          "20100 END"},
         {}},
        {"ChainMergeWithAnExpression",
         {"1770 CHAIN MERGE S$,1780,ALL", "1780 PRINT", "1840 END"},
         {}},
        {"ChainMergeSkipsWhatLiesBetween",
         {"10 CHAIN MERGE \"X\",30", "20 PRINT", "30 END"},
         {"2:1"}},
        {"BlankLinesAreSkipped", {"10 PRINT", "", "20 END"}, {}},
        {"AfterGotoButTargeted", {"10 GOSUB 30", "20 END", "30 PRINT", "40 RETURN"}, {}},
        {"IfThenGotoFallsThrough", {"10 IF A THEN GOTO 40", "20 GOTO 10", "40 END"}, {}},
        {"IfWhoseBranchesBothJumpEndsTheLine",
         {"10 IF A THEN 40 ELSE GOTO 40", "20 GOTO 20", "40 END"},
         {"2:1"}},
        {"GotoAfterIfIsConditional", {"10 IF A THEN GOTO 40", "20 GOTO 20", "40 END"}, {}},
        {"EndBeforeIfEndsTheLine", {"10 END: IF A THEN 30", "20 GOTO 20", "30 END"}, {"2:1"}},
        {"OnGotoFallsThrough", {"10 ON K GOTO 40", "20 GOTO 20", "40 END"}, {}},
        {"OnErrorGotoIsNoJump",
         {"10 ON ERROR GOTO 100", "20 PRINT", "30 END", "100 RESUME 20"},
         {}},
        {"HandlerWithoutTrap", {"10 END", "100 RESUME 10"}, {"2:1"}},
        {"AfterRun", {"10 RUN \"MENU\"", "20 SYSTEM"}, {"2:1"}},
        {"AfterRunThatMayFailIntoResumeNext",
         {"10 ON ERROR GOTO 100: RUN \"MENU\"", "20 SYSTEM", "100 RESUME NEXT"},
         {}},
        {"HandlerWithTrap", {"10 ON ERROR GOTO 100", "20 END", "100 RESUME NEXT"}, {}},
        {"ReachedOnlyFromDeadCode", {"10 END", "20 GOTO 30", "30 GOTO 20"}, {"2:1"}},
        {"DeadBlockThatJumps",
         {"10 GOTO 40", "20 GOTO 30", "30 PRINT", "40 END", "50 GOTO 20"},
         {"2:1", "5:1"}},
        {"RemarksAndDataAfterEnd",
         {"10 RESTORE 30: GOTO 10", "30 DATA 1,2", "40 REM end", "50 ' end"},
         {}},
        {"CalledAfterReturn",
         {"10 GOSUB 30: GOSUB 40", "20 END", "30 RETURN", "40 PRINT", "50 RETURN"},
         {}},
        {"DeadAfterReturn",
         {"10 GOSUB 30", "20 END", "30 RETURN", "40 PRINT", "50 GOTO 40"},
         {"4:1"}},
        {"RemarkGotoDoesNotEnd", {"10 GOTO 20", "20 PRINT: REM GOTO 20", "30 END"}, {}},
        {"StringGotoDoesNotEnd", {"10 PRINT \"A:GOTO 10\"", "20 END"}, {}},
        {"LoopEndGoesOnInItsLine",
         {"10 FOR I=1 TO N", "20 GOTO 30", "30 NEXT I: GOTO 10", "40 END"},
         {"4:1"}},
        {"LoopEndFallsThrough", {"10 FOR I=1 TO N", "20 GOTO 30", "30 NEXT I", "40 END"}, {}},
        {"NoLoopEndNoFallThrough",
         {"10 FOR I=1 TO N", "20 GOTO 30", "30 PRINT: GOTO 10", "40 END"},
         {"4:1"}},
        {"RunsBySortedNumber", {"10 GOTO 30", "40 PRINT", "20 PRINT", "30 END"}, {"3:1", "2:1"}},
        {"LaterDuplicateIsTheOneThatRuns", {"10 GOTO 30", "20 PRINT", "10 PRINT", "30 END"}, {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva

namespace korva {
namespace {

// A jump the model does not hold (the engine passes over "0GOTO 65000")
// still sends control to its line.
TEST(UnreachableTest, JumpsReadFromTheTextToo) {
  auto model = testing::modelOf({"0GOTO 65000", "1 PRINT", "65000 GOTO 1"});
  // The flow was built along with the model and stays as it is; the check has only that, the code
  // lines and the statements to go by.
  model.references.clear();
  EXPECT_TRUE(checkUnreachable(model).empty());
}

}  // namespace
}  // namespace korva
