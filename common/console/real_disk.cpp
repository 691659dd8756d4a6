#include "common/console/platform.h"

#include <stdexcept>

namespace korva {
// Placeholder until the real disk lands.
std::unique_ptr<Disk> makeRealDisk(const std::vector<DriveMapping>&) { return nullptr; }
}  // namespace korva
