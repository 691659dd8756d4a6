/*
 * Compares two names by file identity first, so hard links match too, and by resolved path when
 * either identity is unknown.
 */
#include "cli/same_file.h"

#include <filesystem>
#include <system_error>

#include "cli/program_input.h"

namespace korva {

bool sameFile(const std::string& a, const std::string& b) {
  // Standard input matches nothing, not even itself.
  if (a == kStandardInput || b == kStandardInput) return false;
  FileIdentity x = identityOf(a), y = identityOf(b);
  if (x.known && y.known) return x.device == y.device && x.inode == y.inode;
  std::error_code ea, eb;
  // weakly_canonical also accepts a path whose last parts do not exist yet, such as an output
  // still to be created.
  auto pa = std::filesystem::weakly_canonical(a, ea);
  auto pb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && pa == pb;
}

}  // namespace korva
