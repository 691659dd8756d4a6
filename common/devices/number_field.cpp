#include "common/devices/number_field.h"

namespace korva {

std::string numberField(long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) > width) return "%" + digits;
  return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

}  // namespace korva
