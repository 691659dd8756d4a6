/*
 * Builds the command list by letting each command's unit add itself to the application. The order
 * of the calls is the order in which unknownCommand names the commands when it refuses a word, so
 * moving a call changes that message.
 */
#include "faces/cli/commands.h"

#include "faces/cli/check_command.h"
#include "faces/cli/detokenise_command.h"
#include "faces/cli/export_command.h"
#include "faces/cli/list_command.h"
#include "faces/cli/lsp_command.h"
#include "faces/cli/map_command.h"
#include "faces/cli/process_command.h"
#include "faces/cli/renum_command.h"
#include "faces/cli/report_command.h"
#include "faces/cli/tokenise_command.h"

namespace korva {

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
