#pragma once
// `korvatex lsp`: the language server over standard input and output, for
// editors that speak the Language Server Protocol. Exit status 0 after the
// editor's shutdown request, 1 when exit or the input's end comes without one.
#include <CLI/CLI.hpp>

#include "faces/cli/command_context.h"

namespace korva {

void addLspCommand(CLI::App& app, CommandContext& ctx);

}  // namespace korva
