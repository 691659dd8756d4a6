/*
 * Runs the falls-into check on small programs in which GOSUB names one or more routines, and
 * compares the reported places with those expected. The place is the statement that runs on, not
 * the routine it enters. Near misses must give an empty list.
 */
#include "checks/falls_into.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class FallsIntoTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(FallsIntoTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  EXPECT_EQ(testing::placesOf(checkFallsInto(testing::modelOf(c.lines))), c.places);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FallsIntoTest,
    ::testing::ValuesIn(std::vector<CheckCase>{
        {"RunsIntoTheNextRoutine",
         {"10 GOSUB 100: GOSUB 200: END", "100 PRINT \"A\"", "200 PRINT \"B\"", "210 RETURN"},
         {"2:5"}},
        {"ThroughAnIf",
         {"10 GOSUB 100: GOSUB 200: END", "100 IF A THEN RETURN", "200 PRINT \"B\"", "210 RETURN"},
         {"2:5"}},
        // Near misses.
        {"EachReturns",
         {"10 GOSUB 100: GOSUB 200: END", "100 PRINT \"A\": RETURN", "200 PRINT \"B\"",
          "210 RETURN"},
         {}},
        {"JumpsToTheOther",
         {"10 GOSUB 100: GOSUB 200: END", "100 PRINT \"A\": GOTO 200", "200 PRINT \"B\"",
          "210 RETURN"},
         {}},
        {"AHeadingOfRemarksCalledToo",
         {"10 GOSUB 100: GOSUB 110: END", "100 REM THE ROUTINE", "110 PRINT \"B\"", "120 RETURN"},
         {}},
        // The heading's own routine is passed over; another runs on through it.
        {"AHeadingReachedByAnotherRoutine",
         {"10 GOSUB 100: GOSUB 110: GOSUB 200: END", "100 REM THE ROUTINE", "110 PRINT \"B\"",
          "120 RETURN", "200 PRINT: GOTO 100"},
         {"2:5"}},
        // The inner routine ends the program, so the call never comes back
        // to run on into it.
        {"ACallThatNeverReturns",
         {"10 GOSUB 100: GOSUB 200: END", "100 GOSUB 200", "200 PRINT \"BYE\": END"},
         {}},
        {"MainProgramRunsIntoARoutine",
         {"10 PRINT", "100 PRINT", "110 RETURN", "120 GOSUB 100"},
         {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
