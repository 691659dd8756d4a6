#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>
#include <system_error>
#include <thread>

#include "cli/commands.h"
#include "cli/interruption.h"

namespace korva {

namespace {

std::string versionText() {
  return std::string(kProgramName) + " " + kVersion + "\nLicence: " + kLicence;
}

void defineApp(CLI::App& app, CommandContext& ctx) {
  app.description(
      "Cross-reference of line-numbered BASIC programs. Without a command, korvatex is the "
      "interactive analyser on the 80x25 screen.");
  app.set_version_flag("--version", versionText(), "Show the name, version and licence");
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 every input was handled, 1 a program stopped, could not be read or\n"
      "output failed, 2 the command line was not understood.\n"
      "Run 'korvatex COMMAND --help' for the options of a command.");
  addCommands(app, ctx);
}

// The help of the command the error belongs to, else of the program.
std::string usageFor(CLI::App& app) {
  std::vector<CLI::App*> chosen = app.get_subcommands();
  return chosen.empty() ? app.help() : chosen.front()->help(kProgramName);
}

}  // namespace

void reportError(const CommandContext& ctx, const std::string& text) {
  ctx.writeError(std::string(kProgramName) + ": " + text + "\n");
}

bool isCommandLine(int argc, char** argv) {
  if (argc < 2) return false;
  std::string first = argv[1];
  if (first == "--help" || first == "-h" || first == "--version") return true;
  CommandContext ctx;
  CLI::App app;
  defineApp(app, ctx);
  for (const CLI::App* sub : app.get_subcommands({})) {
    if (sub->get_name() == first) return true;
  }
  return false;
}

int runCommandLine(const std::vector<std::string>& args, CommandContext& ctx, std::string& out) {
  CLI::App app{"", kProgramName};
  defineApp(app, ctx);
  std::vector<const char*> argv{kProgramName};
  for (const std::string& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    out = usageFor(app);
    return kExitOk;
  } catch (const CLI::CallForVersion&) {
    out = versionText() + "\n";
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    ctx.writeError(std::string(kProgramName) + ": " + e.what() + "\n" + usageFor(app));
    return kExitUsage;
  }
  if (!ctx.action) return kExitUsage;
  try {
    return ctx.action();
  } catch (const std::bad_alloc&) {
    // Unwound to here, every output not yet complete has removed its
    // temporary file and the memory is free again for the message.
    reportError(ctx, kOutOfMemory);
    return kExitFailure;
  } catch (const std::system_error& e) {
    // No thread could be started (no memory for its stack, too many).
    reportError(ctx, std::string(kOutOfMemory) + ": " + e.what());
    return kExitFailure;
  }
}

CommandContext systemCommandContext() {
  CommandContext ctx;
  ctx.writeError = [](const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  };
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) ctx.sourceDateEpoch = epoch;
  ctx.errorIsTerminal = ::isatty(STDERR_FILENO) == 1;
  if (const char* delay = std::getenv("KORVA_PROGRESS_DELAY")) ctx.progressDelay = std::atof(delay);
  ctx.processors = std::max(1u, std::thread::hardware_concurrency());
  return ctx;
}

int runCommandLineMain(int argc, char** argv) {
  // A closed pipe is seen as EPIPE by the writes, which end the command quietly.
  std::signal(SIGPIPE, SIG_IGN);
  CommandContext ctx = systemCommandContext();
  TemporaryFiles temporaries;
  ctx.temporaries = &temporaries;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out;
  int status = 0;
  try {
    InterruptWatch watch(temporaries);
    status = runCommandLine(args, ctx, out);
  } catch (const std::system_error& e) {
    // The watch's own thread could not be started: nothing was begun.
    reportError(ctx, std::string(kOutOfMemory) + ": " + e.what());
    return kExitFailure;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return status;
}

}  // namespace korva
