#pragma once
// The list of the command line's commands. Each command lives in its own
// unit and adds itself to the application with one function of the form
//   void addXCommand(CLI::App& app, CommandContext& ctx);
// which defines its subcommand, its options and the action it runs.
#include <CLI/CLI.hpp>

#include "faces/cli/command_context.h"

namespace korva {

void addCommands(CLI::App& app, CommandContext& ctx);

}  // namespace korva
