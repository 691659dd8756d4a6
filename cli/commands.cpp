#include "cli/commands.h"

#include "cli/export_command.h"
#include "cli/process_command.h"

namespace korva {

void addCommands(CLI::App& app, CommandContext& ctx) {
  addProcessCommand(app, ctx);
  addExportCommand(app, ctx);
}

}  // namespace korva
