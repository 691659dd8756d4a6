/*
 * Tests the check of line numbers that are too high, first by the places reported for small
 * programs, then by the exact text of the messages.
 */
#include "checks/invalid_line.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class InvalidLineTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(InvalidLineTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  auto findings = checkInvalidLine(testing::modelOf(c.lines));
  EXPECT_EQ(testing::placesOf(findings), c.places);
}

// Places point at the first digit of the number, so 99999 in the ON ... GOSUB list is at column
// 18, after the valid 20. With the tab taken as a blank between digits, the last number reads
// 655291, and is reported although 65529 alone would be valid.
INSTANTIATE_TEST_SUITE_P(Programs, InvalidLineTest,
                         ::testing::ValuesIn(std::vector<CheckCase>{
                             {"AboveTheLast", {"10 GOTO 65530"}, {"1:9"}},
                             {"TheLastIsValid", {"10 GOTO 65529", "65529 END"}, {}},
                             {"FarAbove", {"10 ON K GOSUB 20,99999", "20 RETURN"}, {"1:18"}},
                             {"WrittenWithBlanks",
                              {"10 GOTO 7000 0", "20 GOTO 6 5 5 3 0", "30 GOTO 65529\t1"},
                              {"1:9", "2:9", "3:9"}},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// The message gives the number as written, its blanks left out, once.
TEST(InvalidLine, TellsTheNumberAsWritten) {
  const auto findings = checkInvalidLine(testing::modelOf({"10 GOTO 7000 0: GOSUB 123456"}));
  // Stops the test on a wrong count, as the lines below index both findings.
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].text, "line number 70000 is above 65529 (referred to in 10)");
  EXPECT_EQ(findings[1].text, "line number 123456 is above 65529 (referred to in 10)");
}

}  // namespace
}  // namespace korva
