#pragma once
// `korvatex export json|tags|etags|dot|svg|html`: the program's facts in a
// format other tools read, made from the engine's model of the program; no
// cross-reference file is written.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "faces/cli/command_context.h"

namespace korva {

struct ExportRequest {
  std::string format;
  std::vector<std::string> inputs;
  std::string
      output;  // -o; empty: the format's default (defaultExportOutput), "-": standard output
  bool unnumbered = false;
  bool calls = false;  // dot and svg: the subroutine graph
  bool quiet = false;  // -q: the programs' warnings left out
  std::string linkTo;  // dot and svg: the page the nodes link to (PROG.html)
  long routine = -1;   // dot and svg: the flow of the routine at this statement alone
};

// Where an export goes without -o, as the tools that read it expect: tags
// and etags the files `tags` and `TAGS` in the current directory (as
// ctags writes them), html and svg of one program PROG.html or PROG.svg
// beside it, json and dot standard output ("-"). Empty for html and svg of
// standard input, which has no place beside it.
std::string defaultExportOutput(const ExportRequest& request);

void addExportCommand(CLI::App& app, CommandContext& ctx);

int runExport(const ExportRequest& request, CommandContext& ctx);

// The page or picture of one of several programs, written beside it:
// its path with the extension replaced by `extension` (".html", ".svg").
std::string exportPathFor(const std::string& input, const std::string& extension);

}  // namespace korva
