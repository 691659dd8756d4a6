#include "platform/devices/program_switch.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/devices/basic_error.h"

namespace korva {

namespace {

// A sibling that is not there is "file not found"; one that is there but
// cannot be run (no permission, not a program, a directory) is a path/file
// access error.
int siblingStartError(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
      return err::kFileNotFound;
    default:
      return err::kPathAccessError;
  }
}

}  // namespace

std::string ownDirectory() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) {
    throw BasicError(err::kPathAccessError, "cannot find this program's own directory");
  }
  path.resize(static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// argv[0] is the sibling's full path, followed by args. execv looks at no
// PATH: the sibling is the one beside this program or none.
void startSibling(const std::string& program, const std::vector<std::string>& args) {
  std::string dir = ownDirectory();
  std::string path = dir == "/" ? "/" + program : dir + "/" + program;
  if (program.empty() || program.find('/') != std::string::npos) {
    throw BasicError(err::kBadFileName, "bad program name: " + program);
  }
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(path.data());
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  int e = errno;
  throw BasicError(siblingStartError(e), "cannot start " + path);
}

}  // namespace korva
