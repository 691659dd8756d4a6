/*
 * Right-aligns digits by padding in front.
 */
#include "platform/devices/number_field.h"

namespace korva {

std::string numberField(std::string_view digits, int width) {
  std::string field;
  if (static_cast<int>(digits.size()) > width) {
    field = "%";
  } else {
    // Cannot wrap below zero, since longer digits took the branch above.
    field.assign(static_cast<size_t>(width) - digits.size(), ' ');
  }
  field.append(digits);
  return field;
}

}  // namespace korva
