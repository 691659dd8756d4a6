#pragma once
// The command line: `korvatex COMMAND [options] FILES`, `korvatex --help`
// and `korvatex --version`. Without arguments, or with only the options of
// the interactive programs, korvatex is the interactive analyser instead.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "faces/cli/command_context.h"

namespace korva {

// The commands, their options and the texts of the help, defined on `app`.
void defineCommandLine(CLI::App& app, CommandContext& ctx);

// True when the first argument is a word (a command's name, or a word that
// is none, told as such), --help or --version.
bool isCommandLine(int argc, char** argv);

// Parses the arguments and runs the command; returns the exit status.
// Help and the version go to `out`, usage errors to ctx.writeError.
int runCommandLine(const std::vector<std::string>& args, CommandContext& ctx, std::string& out);

// The context of the real process: standard error, the environment, the
// number of processors.
CommandContext systemCommandContext();

// main's entry: runs the command line and writes its output.
int runCommandLineMain(int argc, char** argv);

}  // namespace korva
