#include "common/console/program_switch.h"

#include "common/console/basic_error.h"

namespace korva {
// Placeholder until program switching lands.
void startSibling(const std::string&, const std::vector<std::string>&) {
  throw BasicError(err::kFileNotFound);
}
std::string ownDirectory() { return "."; }
}  // namespace korva
