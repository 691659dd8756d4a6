#include "cli/commands.h"

#include "cli/check_command.h"
#include "cli/process_command.h"
#include "cli/renum_command.h"

namespace korva {

void addCommands(CLI::App& app, CommandContext& ctx) {
  addProcessCommand(app, ctx);
  addCheckCommand(app, ctx);
  addRenumCommand(app, ctx);
}

}  // namespace korva
