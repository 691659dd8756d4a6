// The interpreter's own floating-point formats (a binary format older
// than IEEE 754: exponent byte last, sign in the top mantissa bit, hidden
// leading one) and the text it prints for them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korva {

enum class Precision { Single, Double };

// The most bytes the text of one number takes, its type mark included.
constexpr size_t kFloatTextMax = 32;

// The digits the interpreter prints for a stored number: rounded to 7
// (single) or 16 (double) significant digits, trailing zeros dropped,
// fixed-point whenever that takes no more digits than the precision holds,
// else in the exponent form 1.5E+10 / 1.5D+10. No type mark.
// bytes holds 4 (single) or 8 (double) bytes, least significant first.
std::string binaryFloatText(std::string_view bytes, Precision precision);

// The text LIST shows for a constant of the program: binaryFloatText plus
// the mark that keeps its type when read back: "!" on a single that
// looks like a whole number, "#" on a double not written with D.
std::string floatConstantText(std::string_view bytes, Precision precision);

// floatConstantText written to `out`, which has room for kFloatTextMax
// bytes; gives the number of bytes written.
size_t writeFloatConstant(std::string_view bytes, Precision precision, char* out);

// The stored bytes (4 for single, 8 for double, least significant first)
// of the number digits x 10^exponent, digits being decimal digits without
// a point, rounded to the format's precision. Empty when the number is too
// large for the format; a number too small for it is zero.
std::string binaryFloatBytes(std::string_view digits, int exponent, Precision precision);

}  // namespace korva
