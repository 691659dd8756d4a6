#pragma once
<<<<<<< HEAD
// A number right-aligned in a field of the given width, as the interpreter
// prints with a fixed format; a number too wide for the field is printed in
// full with "%" in front. Screens, reports and listings all use it.
#include <string>

namespace korva {

std::string numberField(long value, int width);
=======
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
>>>>>>> main

}  // namespace korva
