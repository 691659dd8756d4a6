/*
 * Runs the check of called routines over small BASIC programs and compares the places it reports
 * with the expected ones. Each case holds a name, the program's lines and the places; modelOf
 * builds the model from the lines, and placesOf reduces the findings to strings for the
 * comparison. A place is the line's position in the file and a column, so "1:10" is the tenth
 * character of the first line, where the called number begins in "10 GOSUB 100". An empty list
 * marks a program that must stay silent.
 */
#include "checks/gosub_no_return.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class GosubNoReturnTest : public ::testing::TestWithParam<CheckCase> {};

// The whole list is compared, so an extra finding fails a case as surely as a missing one. The
// wording of the messages is not looked at.
TEST_P(GosubNoReturnTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  auto findings = checkGosubNoReturn(testing::modelOf(c.lines));
  EXPECT_EQ(testing::placesOf(findings), c.places);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, GosubNoReturnTest,
    ::testing::ValuesIn(std::vector<CheckCase>{
        // Every way through it ends the program: an exit handler leaks nothing.
        {"ExitHandlerEnds", {"10 GOSUB 100", "20 END", "100 PRINT", "110 END"}, {}},
        {"ExitHandlerChains", {"10 GOSUB 100", "20 GOTO 10", "100 CLOSE: CHAIN \"MENU\""}, {}},
        {"LeavesForTheMainLoop",
         {"10 GOSUB 100", "20 GOTO 10", "100 PRINT", "110 GOTO 10"},
         {"1:10"}},
        // A nested routine that leaves by GOTO: neither returns.
        {"LeftFromANestedRoutine",
         {"10 GOSUB 100: GOTO 10", "100 GOSUB 200", "110 RETURN", "200 GOTO 10", "210 RETURN"},
         {"1:10", "2:11"}},
        {"BusyWaitInATrap",
         {"10 ON KEY(3) GOSUB 100", "20 GOTO 20", "100 IF M THEN 100 ELSE 100"},
         {"1:20"}},
        {"ReturnAfterNext", {"10 GOSUB 100: END", "100 FOR I = 1 TO 2: NEXT I", "110 RETURN"}, {}},
        {"SubroutineReturns", {"10 GOSUB 100", "20 END", "100 PRINT", "110 RETURN"}, {}},
        {"EndptrIsAVariable",
         {"10 GOSUB 10730", "20 END", "10730 PRINT", "10820 ENDPTR = 5", "11120 RETURN"},
         {}},
        {"ReturnxIsAVariable",
         {"10 GOSUB 100", "20 END", "100 RETURNX=1", "110 GOTO 10"},
         {"1:10"}},
        {"ReturnInsideIf", {"10 GOSUB 100", "20 END", "100 IF A THEN RETURN", "110 GOTO 100"}, {}},
        {"ReturnAfterGoto",
         {"10 GOSUB 100", "20 END", "100 GOTO 200", "110 RETURN", "200 RETURN"},
         {}},
        {"GotoAwayForever", {"10 GOSUB 100", "20 GOTO 10", "100 GOTO 20", "110 RETURN"}, {"1:10"}},
        {"ElseReachesReturn",
         {"10 GOSUB 100", "20 END", "100 IF A THEN 20 ELSE 300", "110 END", "300 RETURN"},
         {}},
        {"OnGotoReachesReturn",
         {"10 GOSUB 100", "20 END", "100 ON K GOTO 20,300", "110 END", "300 RETURN"},
         {}},
        {"OnceForManyCalls",
         {"10 GOSUB 100: GOSUB 100", "20 ON K GOSUB 100", "100 STOP"},
         {"1:10"}},
        {"EventTrap", {"10 ON KEY(1) GOSUB 100", "20 GOTO 20", "100 GOTO 20"}, {"1:20"}},
        {"EventTrapOff", {"10 ON KEY(1) GOSUB 0", "20 GOTO 20"}, {}},
        // A call enters the line its number keeps: the later of two,
        // whatever the order of the lines in the file.
        {"CalledLineReplacedByOneThatLeaves",
         {"10 GOSUB 100: END", "100 RETURN", "100 GOTO 10"},
         {"1:10"}},
        {"CalledLineReplacedByOneThatReturns",
         {"10 GOSUB 100: END", "100 GOTO 10", "100 RETURN"},
         {}},
        {"RoutinesOutOfOrder",
         {"10 GOSUB 100: GOSUB 200: END", "200 GOTO 10", "100 GOTO 10"},
         {"1:10", "1:21"}},
        {"ReturnInRemarkDoesNotCount",
         {"10 GOSUB 100", "20 END", "100 PRINT: REM RETURN", "110 GOTO 10"},
         {"1:10"}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
