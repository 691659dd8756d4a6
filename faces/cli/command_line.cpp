#include "faces/cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>
#include <system_error>
#include <thread>

#include "faces/cli/commands.h"
#include "faces/cli/interruption.h"
#include "platform/devices/versions.h"

namespace korva {

void defineCommandLine(CLI::App& app, CommandContext& ctx) {
  app.description(
      "Cross-reference of line-numbered BASIC programs. Without a command, korvatex is the "
      "interactive analyser on the 80x25 screen.");
  app.set_version_flag("--version", versionText(kProgramName),
                       "Show the versions of the tool and of the analysis, and the licence");
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 every input was handled, 1 a program stopped, could not be read or\n"
      "output failed, 2 the command line was not understood.\n"
      "Run 'korvatex COMMAND --help' for the options of a command.");
  addCommands(app, ctx);
}

namespace {

// The help of the command chosen, else of the program.
std::string helpFor(CLI::App& app) {
  std::vector<CLI::App*> chosen = app.get_subcommands();
  return chosen.empty() ? app.help() : chosen.front()->help(kProgramName);
}

// Where a usage error's reader finds the options: one line.
std::string helpHint(CLI::App& app) {
  std::vector<CLI::App*> chosen = app.get_subcommands();
  if (chosen.empty()) return std::string("Run '") + kProgramName + " --help' for the commands.\n";
  const std::string& name = chosen.front()->get_name();
  return std::string("Run '") + kProgramName + " " + name + " --help' for the options of " + name +
         ".\n";
}

// "frob is not a command; the commands are ...", when the first word is none.
std::string unknownCommand(CLI::App& app, const std::vector<std::string>& args) {
  if (args.empty() || args.front().empty() || args.front().front() == '-') return {};
  std::string names;
  for (const CLI::App* sub : app.get_subcommands({})) {
    if (sub->get_name() == args.front()) return {};
    names += (names.empty() ? "" : ", ") + sub->get_name();
  }
  return args.front() + " is not a command; the commands are " + names;
}

}  // namespace

void reportError(const CommandContext& ctx, const std::string& text) {
  ctx.writeError(std::string(kProgramName) + ": " + text + "\n");
}

bool isCommandLine(int argc, char** argv) {
  if (argc < 2) return false;
  std::string first = argv[1];
  if (first == "--help" || first == "-h" || first == "--version") return true;
  // The interactive programs take options only: a word is a command, known or not.
  if (!first.empty() && first.front() != '-') return true;
  CommandContext ctx;
  CLI::App app;
  defineCommandLine(app, ctx);
  for (const CLI::App* sub : app.get_subcommands({})) {
    if (sub->get_name() == first) return true;
  }
  return false;
}

int runCommandLine(const std::vector<std::string>& args, CommandContext& ctx, std::string& out) {
  CLI::App app{"", kProgramName};
  defineCommandLine(app, ctx);
  if (std::string refused = unknownCommand(app, args); !refused.empty()) {
    ctx.writeError(std::string(kProgramName) + ": " + refused + "\n" + helpHint(app));
    return kExitUsage;
  }
  std::vector<const char*> argv{kProgramName};
  for (const std::string& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    out = helpFor(app);
    return kExitOk;
  } catch (const CLI::CallForVersion&) {
    out = versionText(kProgramName);
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    ctx.writeError(std::string(kProgramName) + ": " + e.what() + "\n" + helpHint(app));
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

namespace {

// The locale's character set is UTF-8, as the first of LC_ALL, LC_CTYPE
// and LANG that is set names it.
bool utf8Locale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string text;
    for (const char* c = value; *c; ++c)
      text += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return text.find("utf-8") != std::string::npos || text.find("utf8") != std::string::npos;
  }
  return false;
}

}  // namespace

CommandContext systemCommandContext() {
  CommandContext ctx;
  ctx.writeError = [](const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  };
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) ctx.sourceDateEpoch = epoch;
  ctx.errorIsTerminal = ::isatty(STDERR_FILENO) == 1;
  ctx.outputIsUtf8Terminal = ::isatty(STDOUT_FILENO) == 1 && utf8Locale();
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
