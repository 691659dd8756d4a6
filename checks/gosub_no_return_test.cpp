#include "checks/gosub_no_return.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class GosubNoReturnTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(GosubNoReturnTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  auto findings = checkGosubNoReturn(testing::modelOf(c.lines));
  EXPECT_EQ(testing::placesOf(findings), c.places);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, GosubNoReturnTest,
    ::testing::ValuesIn(std::vector<CheckCase>{
        {"SubroutineEnds", {"10 GOSUB 100", "20 END", "100 PRINT", "110 END"}, {"1:10"}},
        {"SubroutineReturns", {"10 GOSUB 100", "20 END", "100 PRINT", "110 RETURN"}, {}},
        {"EndptrIsAVariable",
         {"10 GOSUB 10730", "20 END", "10730 PRINT", "10820 ENDPTR = 5", "11120 RETURN"},
         {}},
        {"ReturnxIsAVariable", {"10 GOSUB 100", "20 END", "100 RETURNX=1", "110 END"}, {"1:10"}},
        {"ReturnInsideIf", {"10 GOSUB 100", "20 END", "100 IF A THEN RETURN", "110 GOTO 100"}, {}},
        {"ReturnAfterGoto",
         {"10 GOSUB 100", "20 END", "100 GOTO 200", "110 RETURN", "200 RETURN"},
         {}},
        {"GotoAwayForever", {"10 GOSUB 100", "20 END", "100 GOTO 20", "110 RETURN"}, {"1:10"}},
        {"ElseReachesReturn",
         {"10 GOSUB 100", "20 END", "100 IF A THEN 20 ELSE 300", "110 END", "300 RETURN"},
         {}},
        {"OnGotoReachesReturn",
         {"10 GOSUB 100", "20 END", "100 ON K GOTO 20,300", "110 END", "300 RETURN"},
         {}},
        {"OnceForManyCalls",
         {"10 GOSUB 100: GOSUB 100", "20 ON K GOSUB 100", "100 STOP"},
         {"1:10"}},
        {"EventTrap", {"10 ON KEY(1) GOSUB 100", "20 GOTO 20", "100 END"}, {"1:20"}},
        {"EventTrapOff", {"10 ON KEY(1) GOSUB 0", "20 GOTO 20"}, {}},
        {"ReturnInRemarkDoesNotCount",
         {"10 GOSUB 100", "20 END", "100 PRINT: REM RETURN", "110 END"},
         {"1:10"}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
