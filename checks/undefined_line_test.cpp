/*
 * Runs checkUndefinedLine over small BASIC programs and compares the places it reports with those
 * expected. A case gives the program's lines and its places as file line and column, both counted
 * from 1 and the line number included: in "10 GOTO 30" the 30 starts at column 9, so the missing
 * line is told at "1:9".
 */
#include "checks/undefined_line.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class UndefinedLineTest : public ::testing::TestWithParam<CheckCase> {};

// The lists are compared whole and in order, so a finding too many fails a case just as a missing
// one does.
TEST_P(UndefinedLineTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  auto findings = checkUndefinedLine(testing::modelOf(c.lines));
  EXPECT_EQ(testing::placesOf(findings), c.places);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, UndefinedLineTest,
    ::testing::ValuesIn(std::vector<CheckCase>{
        {"GotoMissing", {"10 GOTO 30", "20 END"}, {"1:9"}},
        {"GotoPresent", {"10 GOTO 20", "20 END"}, {}},
        {"ThenAndElseOnOneLine", {"10 IF A THEN 20 ELSE 40", "20 END"}, {"1:22"}},
        {"IfThenGoto", {"10 IF A THEN GOTO 50", "20 END"}, {"1:19"}},
        {"OnGotoListOneMissing", {"10 ON K GOTO 20,25,30", "20 END", "30 END"}, {"1:17"}},
        {"GosubMissing", {"10 GOSUB 1000", "20 END"}, {"1:10"}},
        {"OnErrorGotoZeroIsNone", {"10 ON ERROR GOTO 0", "20 END"}, {}},
        {"OnErrorGotoMissing", {"10 ON ERROR GOTO 90", "20 END"}, {"1:18"}},
        {"ResumeZeroIsNone", {"10 RESUME 0"}, {}},
        {"ResumeNextHasNoTarget", {"10 RESUME NEXT"}, {}},
        {"ResumeMissing", {"10 RESUME 40"}, {"1:11"}},
        {"EventTrapZeroIsNone", {"10 ON KEY(1) GOSUB 0"}, {}},
        {"EventTrapMissing", {"10 ON TIMER(5) GOSUB 500"}, {"1:22"}},
        {"GotoZeroIsALine", {"10 GOTO 0"}, {"1:9"}},
        {"ReturnToMissing", {"10 RETURN 99"}, {"1:11"}},
        {"RestoreMissing", {"10 RESTORE 70", "20 DATA 1"}, {"1:12"}},
        {"ErlComparedWithMissing", {"10 IF ERL=35 THEN RESUME 10"}, {"1:11"}},
        {"EveryNumberOfAnErlExpression",
         {"10 IF ERL = 10 OR ERL = 25 OR ERL <> 35 THEN RESUME 10"},
         {"1:25", "1:38"}},
        {"ErlRangeBoundsNeedNoLine",
         {"10 IF ERL > 1000 AND ERL < 2000 OR ERL >= 5 OR ERL <= 7 THEN RESUME 10"},
         {}},
        {"ChainDeleteRangeMissing", {"10 CHAIN \"NEXT\",,DELETE 60000-61000"}, {"1:25", "1:31"}},
        {"ChainDeleteRangePresent",
         {"10 CHAIN \"NEXT\",,DELETE 60000-61000", "60000 REM", "61000 REM"},
         {}},
        {"InvalidIsNotAlsoUndefined", {"10 GOTO 70000"}, {}},
        {"NumberInDataIsNoReference", {"10 DATA ERL 5", "20 READ A$"}, {}},
        {"GotoInRemark", {"10 REM GOTO 50", "20 PRINT \"GOTO 60\""}, {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
