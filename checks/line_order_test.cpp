/*
 * Feeds short programs to the check of line order and compares the places it reports, each a file
 * line and column, with those expected.
 */
#include "checks/line_order.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class LineOrderTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LineOrderTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  auto findings = checkLineOrder(testing::modelOf(c.lines));
  EXPECT_EQ(testing::placesOf(findings), c.places);
}

// In the last case 10 is reported for standing after 50, but 20 is not: it is compared with 10,
// not with the highest number so far.
INSTANTIATE_TEST_SUITE_P(Programs, LineOrderTest,
                         ::testing::ValuesIn(std::vector<CheckCase>{
                             {"GoesDown", {"10 A", "30 B", "20 C", "40 D"}, {"3:1"}},
                             {"Ascending", {"10 A", "20 B", "30 C"}, {}},
                             {"EqualIsADuplicateNotAnOrderFault", {"10 A", "10 B"}, {}},
                             {"ComparedWithTheLineJustBefore", {"50 A", "10 B", "20 C"}, {"2:1"}},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
