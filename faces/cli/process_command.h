#pragma once
// `korvatex process`: each program's cross-reference file, the same bytes
// the menu's processing writes for the same program, options and clock.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "engine/analysis/process_program.h"
#include "faces/cli/command_context.h"

namespace korva {

struct ProcessRequest {
  std::vector<std::string> inputs;
  std::string output;  // -o, only with one input
  int level = 2;
  bool unnumbered = false;
  std::string clock;  // "MM-DD-YYYY HH:MM:SS"; empty: SOURCE_DATE_EPOCH or now
  unsigned jobs = 0;  // 0: the number of processors
  bool quiet = false;
};

void addProcessCommand(CLI::App& app, CommandContext& ctx);

int runProcess(const ProcessRequest& request, CommandContext& ctx);

// The engine's options for a run; throws ClockError.
ProcessingOptions processingOptions(int level, bool unnumbered, const std::string& clock,
                                    const CommandContext& ctx);

// The input's path with its extension replaced by .REF (.ref when the
// extension is in lower case), or .REF appended when it has none.
std::string xrefPathFor(const std::string& input);

// The name the header records: the base name, cut after 14 characters.
std::string headerSourceName(const std::string& input);

}  // namespace korva
