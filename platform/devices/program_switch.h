#pragma once
// Starts the sibling program in place of this one: execv of the executable
// of that name in this program's own directory (found through
// /proc/self/exe), never through PATH. Returns only by throwing BasicError
// when the start fails. args are the arguments after argv[0] (which is the
// sibling's full path).
#include <string>
#include <vector>

namespace korva {

[[noreturn]] void startSibling(const std::string& program, const std::vector<std::string>& args);
// The directory of the running executable.
std::string ownDirectory();

}  // namespace korva
