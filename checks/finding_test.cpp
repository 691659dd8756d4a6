/*
 * Checks that appendNumber keeps the text already there and writes zero, negative numbers and both
 * ends of long correctly.
 */
#include "checks/finding.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace korva {
namespace {

TEST(AppendNumber, WritesTheNumberAfterTheText) {
  const struct {
    long n;
    const char* text;
  } cases[] = {
      {0, "line 0"},
      {7, "line 7"},
      {65529, "line 65529"},
      {-40, "line -40"},
      {1000000, "line 1000000"},
      {LONG_MAX, "line 9223372036854775807"},
      {LONG_MIN, "line -9223372036854775808"},
  };
  // The texts expected for LONG_MAX and LONG_MIN are those of a 64-bit long.
  for (const auto& c : cases) {
    std::string text = "line ";
    appendNumber(text, c.n);
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
}  // namespace korva
