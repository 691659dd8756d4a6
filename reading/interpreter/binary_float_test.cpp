/*
 * Checks the conversion between stored floating-point bytes and printed text in both directions.
 * One table feeds raw bytes to binaryFloatText and floatConstantText, so that each number is seen
 * both as printed and as listed. A second table starts from decimal digits, stores them with
 * binaryFloatBytes and prints the result. The last test compares the stored bytes themselves,
 * including numbers too small or too large for the format.
 */
#include "reading/interpreter/binary_float.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

struct FloatCase {
  const char* what;
  // Least significant byte first, exponent byte last. The literals are given an explicit length
  // because a zero byte would otherwise end the string early.
  std::string bytes;
  Precision precision;
  const char* text;      // as printed
  const char* constant;  // as a program constant lists
};

class BinaryFloatText : public testing::TestWithParam<FloatCase> {};

// Traced for 00 00 40 81: the hidden one turns 40 into C0, so the mantissa is C00000 hex or
// 12582912, the shift is 129 - 128 - 24 = -23, and 12582912 / 2^23 is 1.5.
TEST_P(BinaryFloatText, PrintsAsTheInterpreter) {
  const FloatCase& c = GetParam();
  EXPECT_EQ(binaryFloatText(c.bytes, c.precision), c.text) << c.what;
  EXPECT_EQ(floatConstantText(c.bytes, c.precision), c.constant) << c.what;
}

constexpr Precision S = Precision::Single;
constexpr Precision D = Precision::Double;

// The rows sit on both sides of each limit. 9999999 has decimal exponent 6 and stays fixed, 1E+07
// has 7 and does not. The tie 1234566.5 must give 1234567, where rounding to even would give
// 1234566. In double, 9999999999999999.5 carries through all sixteen nines and becomes 1D+16,
// while the same number ending in .25 stays fixed.
INSTANTIATE_TEST_SUITE_P(
    Forms, BinaryFloatText,
    testing::Values(
        FloatCase{"zero, any mantissa", std::string("\x12\x34\x56\x00", 4), S, "0", "0!"},
        FloatCase{"fraction", std::string("\x00\x00\x40\x81", 4), S, "1.5", "1.5"},
        FloatCase{"whole single", std::string("\x00\x50\x43\x91", 4), S, "100000", "100000!"},
        FloatCase{"largest fixed", std::string("\x7F\x96\x18\x98", 4), S, "9999999", "9999999!"},
        FloatCase{"first exponent form", std::string("\x80\x96\x18\x98", 4), S, "1E+07", "1E+07"},
        FloatCase{"rounded to 7 digits", std::string("\x4E\x61\x3C\x98", 4), S, "1.234568E+07",
                  "1.234568E+07"},
        FloatCase{"ten to the tenth", std::string("\xF9\x02\x15\xA2", 4), S, "1E+10", "1E+10"},
        FloatCase{"smallest fixed", std::string("\x0A\xD7\x23\x7A", 4), S, ".01", ".01"},
        FloatCase{"below .01", std::string("\x6F\x12\x03\x77", 4), S, ".001", ".001"},
        FloatCase{"inexact tenth", std::string("\xCD\xCC\x4C\x7D", 4), S, ".1", ".1"},
        FloatCase{"rounds up", std::string("\xAB\xAA\x2A\x80", 4), S, ".6666667", ".6666667"},
        // Unscaled it would take eight digits, one more than a single holds.
        FloatCase{"seven digits after the leading zero", std::string("\x89\x88\x08\x7C", 4), S,
                  "3.333334E-02", "3.333334E-02"},
        FloatCase{"large exponent", std::string("\x99\x76\x16\xFF", 4), S, "1E+38", "1E+38"},
        FloatCase{"small exponent", std::string("\xDD\xC7\x59\x02", 4), S, "1E-38", "1E-38"},
        FloatCase{"sign bit", std::string("\x00\x00\xC0\x81", 4), S, "-1.5", "-1.5"},
        FloatCase{"pi", std::string("\xBE\x68\x21\xA2\xDA\x0F\x49\x82", 8), D, "3.141592653589793",
                  "3.141592653589793#"},
        FloatCase{"double fraction", std::string("\0\0\0\0\0\0\x40\x81", 8), D, "1.5", "1.5#"},
        FloatCase{"eight digits", std::string("\0\0\0\0\x4E\x61\x3C\x98", 8), D, "12345678",
                  "12345678#"},
        FloatCase{"double exponent", std::string("\xD6\xED\xBD\xCE\xFE\xE6\x5B\x5F", 8), D,
                  ".0000000001", ".0000000001#"},
        FloatCase{"largest fixed double", std::string("\xFC\xFF\x03\xBF\xC9\x1B\x0E\xB6", 8), D,
                  "9999999999999999", "9999999999999999#"},
        FloatCase{"first double exponent form", std::string("\x00\x00\x04\xBF\xC9\x1B\x0E\xB6", 8),
                  D, "1D+16", "1D+16"},
        FloatCase{"double tenth", std::string("\xCD\xCC\xCC\xCC\xCC\xCC\x4C\x7D", 8), D, ".1",
                  ".1#"},
        // Ties round away from zero, never to even; a carry out of the last
        // digit moves the number into the exponent form.
        FloatCase{"tie rounds up", std::string("\x3C\xB4\x16\x95", 4), S, "1234568", "1234568!"},
        FloatCase{"tie on an even digit", std::string("\x34\xB4\x16\x95", 4), S, "1234567",
                  "1234567!"},
        FloatCase{"negative tie", std::string("\x3C\xB4\x96\x95", 4), S, "-1234568", "-1234568!"},
        FloatCase{"double tie", std::string("\x10\x58\x57\x91\xA7\x5A\x0C\xB3", 8), D,
                  "1234567890123457", "1234567890123457#"},
        FloatCase{"sixteen nines and a half", std::string("\xFE\xFF\x03\xBF\xC9\x1B\x0E\xB6", 8), D,
                  "1D+16", "1D+16"},
        FloatCase{"sixteen nines and a quarter", std::string("\xFD\xFF\x03\xBF\xC9\x1B\x0E\xB6", 8),
                  D, "9999999999999999", "9999999999999999#"},
        FloatCase{"two to the hundredth", std::string("\x00\x00\x00\xE5", 4), S, "1.267651E+30",
                  "1.267651E+30"},
        FloatCase{"two to the minus twentieth", std::string("\x00\x00\x00\x6D", 4), S,
                  "9.536743E-07", "9.536743E-07"}));

// A number that unscaled takes no more digits than the precision holds is
// written unscaled, however small: "1E-7 is output as .0000001 and 1E-8 is
// output as 1E-08".
TEST(BinaryFloatText, WritesUnscaledWhatFitsThePrecision) {
  // The value is digits x 10^exponent. Below 1, the digits after the point decide the form: 1234
  // with -7 needs seven and fits a single, 12345 with -8 needs eight and takes the exponent form.
  const struct {
    const char* digits;
    int exponent;
    Precision precision;
    const char* text;
  } cases[] = {
      {"1", -7, S, ".0000001"},
      {"1", -8, S, "1E-08"},
      {"1", -6, S, ".000001"},
      {"1", -3, S, ".001"},
      {"1234", -7, S, ".0001234"},
      {"12345", -8, S, "1.2345E-04"},
      {"1", -16, D, ".0000000000000001"},
      {"1", -17, D, "1D-17"},
      {"25", -5, D, ".00025"},
  };
  for (const auto& c : cases) {
    // The bytes come from binaryFloatBytes, so a row fails if either direction is off.
    const std::string bytes = binaryFloatBytes(c.digits, c.exponent, c.precision);
    EXPECT_EQ(binaryFloatText(bytes, c.precision), c.text) << c.digits << "e" << c.exponent;
  }
}

// The bytes of a number read from its digits: the nearest the format holds.
TEST(BinaryFloatBytes, StoresTheNearestNumber) {
  EXPECT_EQ(binaryFloatBytes("15", -1, S), std::string("\x00\x00\x40\x81", 4));
  // One tenth has no exact binary form: 0.8 x 2^24 is 13421772.8, which rounds up to CCCCCD hex.
  // The top bit is then replaced by the sign, giving 4C, and the exponent byte is -3 + 128 = 7D
  // hex.
  EXPECT_EQ(binaryFloatBytes("1", -1, S), std::string("\xCD\xCC\x4C\x7D", 4));
  EXPECT_EQ(binaryFloatBytes("1", -1, D), std::string("\xCD\xCC\xCC\xCC\xCC\xCC\x4C\x7D", 8));
  EXPECT_EQ(binaryFloatBytes("0", 0, S), std::string(4, '\0'));
  // 1E-60 would need an exponent byte of -71, below the smallest stored one, so it becomes zero.
  EXPECT_EQ(binaryFloatBytes("1", -60, S), std::string(4, '\0'));
  // 1E+40 would need an exponent byte of 261; above 255 the result is an empty string, which
  // callers can tell from zero.
  EXPECT_EQ(binaryFloatBytes("1", 40, S), "");
}

}  // namespace
}  // namespace korva
