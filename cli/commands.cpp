#include "cli/commands.h"

#include "cli/process_command.h"
#ifdef KORVA_MODEL_COMMANDS
#include "cli/check_command.h"
#include "cli/renum_command.h"
#endif

namespace korva {

void addCommands(CLI::App& app, CommandContext& ctx) {
  addProcessCommand(app, ctx);
#ifdef KORVA_MODEL_COMMANDS
  addCheckCommand(app, ctx);
  addRenumCommand(app, ctx);
#endif
}

}  // namespace korva
