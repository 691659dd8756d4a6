/*
 * Registers the subcommands on one app, each through its own add function and with the same
 * context.
 */
#include "cli/commands.h"

#include "cli/check_command.h"
#include "cli/detokenise_command.h"
#include "cli/export_command.h"
#include "cli/list_command.h"
#include "cli/lsp_command.h"
#include "cli/map_command.h"
#include "cli/process_command.h"
#include "cli/renum_command.h"
#include "cli/report_command.h"
#include "cli/tokenise_command.h"

namespace korva {

// isCommandLine builds its app through here too, so a command added here is also recognised as a
// first argument.
void addCommands(CLI::App& app, CommandContext& ctx) {
  addProcessCommand(app, ctx);
  addReportCommand(app, ctx);
  addListCommand(app, ctx);
  addExportCommand(app, ctx);
  addCheckCommand(app, ctx);
  addRenumCommand(app, ctx);
  addDetokeniseCommand(app, ctx);
  addLspCommand(app, ctx);
  addTokeniseCommand(app, ctx);
  addMapCommand(app, ctx);
}

}  // namespace korva
