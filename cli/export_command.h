#pragma once
// `korvatex export json|tags|etags|dot|svg|html`: the program's facts in a
// format other tools read, made from the engine's model of the program; no
// cross-reference file is written.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/command_context.h"

namespace korva {

struct ExportRequest {
  std::string format;
  std::vector<std::string> inputs;
  std::string output;  // -o; empty: standard output
  bool unnumbered = false;
  bool calls = false;  // dot and svg: the subroutine graph
  std::string linkTo;  // dot and svg: the page the nodes link to (PROG.html)
  long routine = -1;   // dot and svg: the flow of the routine at this statement alone
};

void addExportCommand(CLI::App& app, CommandContext& ctx);

int runExport(const ExportRequest& request, CommandContext& ctx);

// The page or picture of one of several programs, written beside it:
// its path with the extension replaced by `extension` (".html", ".svg").
std::string exportPathFor(const std::string& input, const std::string& extension);

}  // namespace korva
