/*
 * Checks the length limit on both sides with lines of 255 and 256 characters.
 */
#include "checks/long_line.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

TEST(LongLineTest, ALineOverTheLimitOfLoadAtItsFirstCharacterPast) {
  // The prefix "20 REM " takes 7 characters, so the padding brings the whole line to 255, and the
  // next one to 256.
  const std::string longest = "20 REM " + std::string(255 - 7, 'X');
  const std::string over = "30 REM " + std::string(256 - 7, 'X');
  auto findings = checkLongLine(testing::modelOf({"10 PRINT", longest, over, "40 END"}));
  EXPECT_EQ(testing::placesOf(findings), std::vector<std::string>{"3:256"});
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_NE(findings[0].text.find("256 characters"), std::string::npos) << findings[0].text;
  EXPECT_TRUE(checkLongLine(testing::modelOf({"10 PRINT", longest})).empty());
}

}  // namespace
}  // namespace korva
