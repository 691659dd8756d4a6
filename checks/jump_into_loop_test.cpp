#include "checks/jump_into_loop.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class JumpIntoLoopTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(JumpIntoLoopTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  EXPECT_EQ(testing::placesOf(checkJumpIntoLoop(testing::modelOf(c.lines))), c.places);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, JumpIntoLoopTest,
    ::testing::ValuesIn(std::vector<CheckCase>{
        // Left for the code after it, then jumped back into.
        // The loop as the lines run, sorted by number, not as they stand.
        {"LinesOutOfOrder",
         {"30 GOTO 20", "10 FOR I = 1 TO 2", "20 PRINT I", "25 NEXT I", "40 END"},
         {"1:9"}},
        {"BackAfterLeaving",
         {"10 FOR I = 1 TO 2", "20 IF I = 2 THEN 50", "30 PRINT I", "40 NEXT I", "50 Y = 1",
          "60 IF Y = 5 THEN 30", "70 END"},
         {"6:18"}},
        {"FromBeforeTheFor",
         {"10 IF A THEN 30", "20 FOR I = 1 TO 2", "30 PRINT I", "40 NEXT I", "50 END"},
         {"1:14"}},
        {"IntoAWhile", {"10 GOTO 30", "20 WHILE A", "30 A = A - 1", "40 WEND", "50 END"}, {"1:9"}},
        {"OnGotoIntoTheBody",
         {"10 FOR I = 1 TO 2", "20 PRINT I", "30 NEXT I", "40 ON K GOTO 20", "50 END"},
         {"4:14"}},
        // Near misses.
        {"JumpWithinTheBody",
         {"10 FOR I = 1 TO 2", "20 IF I = 1 THEN 40", "30 PRINT I", "40 NEXT I", "50 END"},
         {}},
        {"JumpToTheFor", {"10 FOR I = 1 TO 2", "20 NEXT I", "30 GOTO 10"}, {}},
        {"JumpOut", {"10 FOR I = 1 TO 2", "20 IF I = 2 THEN 40", "30 NEXT I", "40 END"}, {}},
        // Code of the loop's own that stands after it: out and back in.
        {"OutOfLineCodeOfTheBody",
         {"10 FOR I = 1 TO 2", "20 IF I = 2 THEN 100", "30 NEXT I", "40 END",
          "100 PRINT \"TWO\": GOTO 30"},
         {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
