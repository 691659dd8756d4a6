/*
 * Runs the dead-after-jump check on small BASIC programs and compares the places it reports with
 * the expected ones. The cases come from one table: programs with a dead statement first, then
 * near misses that must give an empty list. The comparison is of whole lists, so an extra finding
 * fails a case just as a lost one does.
 */
#include "checks/dead_after_jump.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class DeadAfterJumpTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(DeadAfterJumpTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  EXPECT_EQ(testing::placesOf(checkDeadAfterJump(testing::modelOf(c.lines))), c.places);
}

// A place is the line's position in the program and the byte column, not the BASIC number: the
// second RETURN of 100 RETURN: RETURN, on the second line, is 2:13. In
// DeadLineIsUnreachablesFinding the GOTO itself is never reached, so the PRINT after it is not
// this check's.
INSTANTIATE_TEST_SUITE_P(
    Programs, DeadAfterJumpTest,
    ::testing::ValuesIn(std::vector<CheckCase>{
        // The second IF belongs to the THEN of the first, which jumps.
        {"IfAfterThenJump",
         {"10 IF P = 0 THEN 30: IF J = 0 THEN 40", "20 END", "30 END", "40 END"},
         {"1:22"}},
        {"PrintAfterGoto", {"10 GOTO 30: PRINT \"NEVER\"", "30 END"}, {"1:13"}},
        {"AfterElseJump", {"10 IF A THEN B = 1 ELSE 30: C = 1", "20 END", "30 END"}, {"1:29"}},
        {"AfterReturn", {"10 GOSUB 100: END", "100 RETURN: RETURN"}, {"2:13"}},
        {"AfterSystem", {"10 SYSTEM: END"}, {"1:12"}},
        {"OnceALine", {"10 GOTO 30: PRINT 1: PRINT 2", "30 END"}, {"1:13"}},
        // Near misses.
        {"ThenBranchWithoutJump", {"10 IF A THEN PRINT 1: PRINT 2", "20 END"}, {}},
        {"ElseBranchRuns", {"10 IF A THEN 30 ELSE PRINT 2", "20 END", "30 END"}, {}},
        {"RemarkAfterGoto", {"10 GOTO 30: REM WHY", "20 GOTO 30 ' WHY", "30 END"}, {}},
        {"OnGotoFallsThrough", {"10 ON K GOTO 30: PRINT \"OUT OF RANGE\"", "30 END"}, {}},
        {"AfterGosubRuns", {"10 GOSUB 100: PRINT 1: END", "100 RETURN"}, {}},
        {"ContGoesOnAfterStop", {"10 STOP: PRINT \"AFTER CONT\"", "20 END"}, {}},
        {"DeadLineIsUnreachablesFinding", {"10 END", "20 GOTO 10: PRINT"}, {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
