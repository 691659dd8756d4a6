// Writes the shell completions of korvatex into a folder: `korvatex` for
// bash, `_korvatex` for zsh. The build runs it, so the completions name
// the commands and options the program has.
#include <cstdio>
#include <fstream>
#include <string>

#include "checks/check_registry.h"
#include "faces/cli/command_context.h"
#include "faces/cli/command_line.h"
#include "faces/cli/completion.h"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return !out.fail();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korva_completions FOLDER\n");
    return 2;
  }
  korva::CommandContext ctx;
  CLI::App app{"", korva::kProgramName};
  korva::defineCommandLine(app, ctx);
  std::vector<std::string> checks;
  for (const auto& c : korva::allChecks()) checks.emplace_back(c.name);
  auto commands = korva::completionCommands(app, checks);
  std::string folder = argv[1];
  if (!writeFile(folder + "/korvatex", korva::bashCompletion(commands)) ||
      !writeFile(folder + "/_korvatex", korva::zshCompletion(commands))) {
    std::fprintf(stderr, "korva_completions: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
