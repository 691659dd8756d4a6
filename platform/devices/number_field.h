#pragma once
// The "#" number field of BASIC's formatted output, as the programs print
// statement numbers, references, page numbers and error numbers: the
// number right-aligned in a field of `width` positions (a minus sign takes
// one); a number too wide for the field is printed in full after "%".
#include <string>
#include <string_view>

namespace korva {

// The field for a number already written as digits (as a source line
// gives them, leading zeros kept).
std::string numberField(std::string_view digits, int width);

inline std::string numberField(long value, int width) {
  return numberField(std::string_view(std::to_string(value)), width);
}

}  // namespace korva
