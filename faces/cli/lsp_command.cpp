/*
 * Registers the language server as a command that runs over the process's own standard input and
 * output.
 */
#include "faces/cli/lsp_command.h"

#include <unistd.h>

#include "faces/lsp/stdio_loop.h"

namespace korva {

void addLspCommand(CLI::App& app, CommandContext& ctx) {
  CLI::App* sub = app.add_subcommand(
      "lsp", "Serve the programs' cross-reference to an editor (language server on stdio)");
  sub->footer(
      "Speaks the Language Server Protocol 3.17 on standard input and output; the editor "
      "starts it. Writes no file.\nExit status: 0 after the editor's shutdown request, 1 when "
      "exit or the end of the input comes without one, 2 usage.");
  // Parsing only stores the action; the server's return value becomes the result of that action.
  sub->callback(
      [&ctx] { ctx.action = [] { return lsp::runServer(STDIN_FILENO, STDOUT_FILENO); }; });
}

}  // namespace korva
