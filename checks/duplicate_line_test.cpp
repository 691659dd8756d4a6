/*
 * Runs the duplicate-line check on small programs and compares the reported places with those
 * expected.
 */
#include "checks/duplicate_line.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class DuplicateLineTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(DuplicateLineTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  auto findings = checkDuplicateLine(testing::modelOf(c.lines));
  EXPECT_EQ(testing::placesOf(findings), c.places);
}

// Three definitions of 10 give two findings, 2:1 and 3:1, because the first definition is not
// reported. Distinct numbers must give an empty list.
INSTANTIATE_TEST_SUITE_P(Programs, DuplicateLineTest,
                         ::testing::ValuesIn(std::vector<CheckCase>{
                             {"Twice", {"10 PRINT", "20 PRINT", "10 END"}, {"3:1"}},
                             {"ThreeTimes", {"10 A", "10 B", "10 C"}, {"2:1", "3:1"}},
                             {"Distinct", {"10 PRINT", "20 END"}, {}},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
