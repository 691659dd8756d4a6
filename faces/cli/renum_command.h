#pragma once
// `korvatex renum`: the program renumbered, to standard output, to a file
// (-o) or over itself (--in-place, keeping the old program as PROG.BAS~ or
// a numbered backup), or only told (--check: the new numbers, nothing
// written). A refused renumbering writes nothing and ends with status 1.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "faces/cli/command_context.h"
#include "faces/cli/in_place.h"

namespace korva {

struct RenumCommandRequest {
  std::string input;
  long newStart = 10;
  std::optional<long> oldStart;
  std::string oldText;  // --old as written, for the messages
  long step = 10;
  std::string output;
  bool inPlace = false;
  BackupStyle backup = BackupStyle::Simple;
  bool sort = false;
  bool check = false;
  bool strict = false;
  bool quiet = false;
  bool unnumbered = false;
};

void addRenumCommand(CLI::App& app, CommandContext& ctx);

int runRenum(const RenumCommandRequest& request, CommandContext& ctx);

}  // namespace korva
