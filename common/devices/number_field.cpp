#include "common/devices/number_field.h"

namespace korva {

<<<<<<< HEAD
std::string numberField(long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) > width) return "%" + digits;
  return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
=======
std::string numberField(std::string_view digits, int width) {
  std::string field;
  if (static_cast<int>(digits.size()) > width) {
    field = "%";
  } else {
    field.assign(static_cast<size_t>(width) - digits.size(), ' ');
  }
  field.append(digits);
  return field;
>>>>>>> main
}

}  // namespace korva
