#pragma once
// `korvatex renum`: the program renumbered, to standard output, to a file
// (-o) or over itself (--in-place, keeping the old program as PROG.BAS~).
// A refused renumbering writes nothing and ends with status 1.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "cli/command_context.h"

namespace korva {

struct RenumCommandRequest {
  std::string input;
  long newStart = 10;
  std::optional<long> oldStart;
  long step = 10;
  std::string output;
  bool inPlace = false;
  bool unnumbered = false;
};

void addRenumCommand(CLI::App& app, CommandContext& ctx);

int runRenum(const RenumCommandRequest& request, CommandContext& ctx);

// The name the old program keeps after --in-place.
std::string backupPathFor(const std::string& program);

}  // namespace korva
