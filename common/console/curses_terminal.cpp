#include "common/console/platform.h"

#include <stdexcept>

namespace korva {
// Placeholder until the ncurses backend lands.
std::unique_ptr<Terminal> makeCursesTerminal() {
  throw std::runtime_error("the terminal backend is not built yet; use --headless");
}
}  // namespace korva
