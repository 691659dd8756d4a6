#include "common/console/platform.h"

namespace korva {
// Placeholder until the printer sink lands.
std::unique_ptr<Printer> makePrinter(const std::string&) { return nullptr; }
}  // namespace korva
