#pragma once
// A number right-aligned in a field of the given width, as the interpreter
// prints with a fixed format; a number too wide for the field is printed in
// full with "%" in front. Screens, reports and listings all use it.
#include <string>

namespace korva {

std::string numberField(long value, int width);

}  // namespace korva
