#pragma once
// `korvatex check`: the faults of each program, on standard output, in the
// compiler form "PROG.BAS:LINE:COLUMN: warning: TEXT [NAME]" sorted by
// line with a summary line per program and a total for several, or as a
// korvatex-check JSON document or a SARIF log. On a terminal the findings
// are coloured and show their source line with a caret. The tool's own
// messages go to standard error. Status 0: nothing at or above the failing
// level; 1: findings at or above it; 2: usage, or a program that could not
// be read or checked.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "faces/cli/command_context.h"

namespace korva {

struct CheckRequest {
  std::vector<std::string> inputs;
  std::vector<std::string> disable;
  std::vector<std::string> enable;
  std::string format = "text";  // text, json, sarif
  std::string failOn = "error";
  std::string color = "auto";  // auto, always, never
  bool noCaret = false;
  std::string explain;  // a check's name: its help instead of a check
  bool unnumbered = false;
  bool quiet = false;  // -q: the loading's notes left out; the findings stay
};

// How the findings are shown, settled from the request and the terminal.
struct CheckDisplay {
  bool colour = false;
  bool caret = false;
};

// Colour with --color=always, or with auto when standard output is a
// terminal and NO_COLOR is unset or empty; the caret on a terminal unless
// --no-caret.
CheckDisplay checkDisplay(const CheckRequest& request, bool outputIsTerminal, const char* noColor);

void addCheckCommand(CLI::App& app, CommandContext& ctx);

int runCheck(const CheckRequest& request, CommandContext& ctx);

}  // namespace korva
