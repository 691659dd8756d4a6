/*
 * Checks both forms of numberField against tables of input, width and expected text.
 */
#include "platform/devices/number_field.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(NumberField, RightAlignsAndMarksANumberTooWide) {
  struct Case {
    long value;
    int width;
    const char* expected;
  };
  // The minus sign takes a position: -50 just fills three, while -500 needs four and gets the "%".
  const Case cases[] = {
      {5, 3, "  5"},      {123, 3, "123"},        {1234, 3, "%1234"},
      {-5, 3, " -5"},     {-50, 3, "-50"},        {-500, 3, "%-500"},
      {0, 1, "0"},        {65529, 5, "65529"},    {65530, 4, "%65530"},
      {10, 7, "     10"}, {-32768, 7, " -32768"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numberField(c.value, c.width), c.expected) << c.value << " in " << c.width;
  }
}

TEST(NumberField, KeepsTheDigitsAsWritten) {
  struct Case {
    const char* digits;
    int width;
    const char* expected;
  };
  // Leading zeros count toward the width, so "000010" is too wide for five although its value is
  // 10; no digits give a blank field.
  const Case cases[] = {
      {"10", 5, "   10"},
      {"00010", 5, "00010"},
      {"000010", 5, "%000010"},
      {"", 2, "  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numberField(std::string_view(c.digits), c.width), c.expected) << c.digits;
  }
}

}  // namespace
}  // namespace korva
