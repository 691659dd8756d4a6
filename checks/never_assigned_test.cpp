/*
 * Feeds short BASIC programs to checkNeverAssigned and compares the places of its findings with
 * those written beside each program. Each case's lines are built into a model, the check runs on
 * that model, and its findings are reduced to "line:column" text. The first cases expect one
 * finding each; the rest expect none.
 */
#include "checks/never_assigned.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class NeverAssignedTest : public ::testing::TestWithParam<CheckCase> {};

// The whole lists are compared, so an extra finding fails a case just as a missing one does, and
// an empty list demands silence.
TEST_P(NeverAssignedTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  EXPECT_EQ(testing::placesOf(checkNeverAssigned(testing::modelOf(c.lines))), c.places);
}

// Places count from 1 and use the file line, not the BASIC number: A in "20 PRINT A(1)" is "2:10".
// I84 is read on both lines but expected once, at its first read. Case names become test names, so
// they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Programs, NeverAssignedTest,
    ::testing::ValuesIn(std::vector<CheckCase>{
        // Read in two conditions, given a value nowhere: always false.
        {"ReadInConditions",
         {"10 C = 5: IF I84 = 1 THEN C = C + 1", "20 IF I84 = 1 THEN PRINT C", "30 END"},
         {"1:14"}},
        {"StringAlwaysEmpty", {"10 PRINT SQ$", "20 END"}, {"1:10"}},
        {"MisspeltName", {"10 XN = 1: ON NX GOTO 20", "20 END"}, {"1:15"}},
        {"ArrayNeverFilled", {"10 DIM A(5)", "20 PRINT A(1)", "30 END"}, {"2:10"}},
        // Near misses: every way a variable gets a value.
        {"Let", {"10 A = 1: LET B = 2: PRINT A; B"}, {}},
        {"InputAndRead", {"10 INPUT A: READ B: LINE INPUT C$: PRINT A; B; C$", "20 DATA 1"}, {}},
        {"ForAndSwap", {"10 FOR I = 1 TO 2: NEXT I: SWAP J, K: PRINT I; J; K"}, {}},
        {"Field", {"10 OPEN \"F\" AS #1 LEN = 4: FIELD #1, 4 AS D$: GET #1: PRINT D$"}, {}},
        {"Common", {"10 COMMON A: PRINT A"}, {}},
        {"MidAssignment", {"10 MID$(A$, 1) = \"X\": PRINT A$"}, {}},
        {"SignVariants", {"10 A = 1: PRINT A!"}, {}},
        {"ArrayElement", {"10 A(1) = 5: PRINT A(1)"}, {}},
        {"GraphicsGetAndPut", {"10 DIM S%(9): PUT (0, 0), S%"}, {}},
        {"PassedToCall", {"10 CALL SUB1(R%): PRINT R%"}, {}},
        {"FunctionParameter", {"10 DEF FNA(X) = X * 2: PRINT FNA(3)"}, {}},
        {"TextAfterGosubNumber", {"10 GOSUB 100 CHOICE: END", "100 RETURN"}, {}},
        {"DefintLetters", {"10 DEFINT A-D: DEFSTR Z: B = 1: PRINT B"}, {}},
        {"LineBoxLetters",
         {"10 SCREEN 1: LINE (1, 1)-(9, 9), 3, BF: LINE (1, 1)-(5, 5), 2, B"},
         {}},
        {"Erase", {"10 DIM A(5): A(1) = 1: ERASE A"}, {}},
        {"ReadOnlyInCodeThatNeverRuns", {"10 END", "20 PRINT Q"}, {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
