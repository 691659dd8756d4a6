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

INSTANTIATE_TEST_SUITE_P(Programs, InvalidLineTest,
                         ::testing::ValuesIn(std::vector<CheckCase>{
                             {"AboveTheLast", {"10 GOTO 65530"}, {"1:9"}},
                             {"TheLastIsValid", {"10 GOTO 65529", "65529 END"}, {}},
                             {"FarAbove", {"10 ON K GOSUB 20,99999", "20 RETURN"}, {"1:18"}},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
