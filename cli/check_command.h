#pragma once
// `korvatex check`: the faults of each program in the compiler form
// "PROG.BAS:LINE:COLUMN: warning: TEXT [NAME]" on standard error, sorted by
// line, and a summary line per program. Status 1 when an error-level
// finding was made or a program could not be read or processed.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/command_context.h"

namespace korva {

struct CheckRequest {
  std::vector<std::string> inputs;
  std::vector<std::string> disable;
  std::vector<std::string> enable;
  bool unnumbered = false;
};

void addCheckCommand(CLI::App& app, CommandContext& ctx);

int runCheck(const CheckRequest& request, CommandContext& ctx);

}  // namespace korva
