#include "cli/renum_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "analyser/tokenised/detokeniser.h"
#include "checks/read_program.h"
#include "cli/output_target.h"
#include "cli/program_input.h"
#include "common/devices/basic_error.h"
#include "common/devices/text_lines.h"
#include "renum/renumber.h"

namespace korva {

namespace {

// Every byte of the program; throws InputError.
std::string readProgramBytes(const std::string& path) {
  bool standardInput = path == kStandardInput;
  int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw InputError(path + ": cannot open: " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw InputError(path + ": is a directory, not a program");
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      int e = errno;
      if (!standardInput) ::close(fd);
      throw InputError(path + ": cannot read: " + std::strerror(e));
    }
  }
  if (!standardInput) ::close(fd);
  return bytes;
}

ProgramModel modelOf(const std::string& bytes, const std::string& name) {
  auto reader = makeLineReader(std::make_unique<StringByteSource>(bytes));
  return readProgramModel(*reader, name);
}

void writeResult(const RenumCommandRequest& request, const std::string& original,
                 const std::string& renumbered) {
  if (request.inPlace) {
    // A program reached through a symbolic link is replaced where it is,
    // so the link keeps pointing at the renumbered program.
    std::error_code error;
    std::string program = std::filesystem::canonical(request.input, error).string();
    if (error) program = request.input;
    // The old program is safe under its new name before the renumbered
    // one replaces it; each file appears whole or not at all.
    auto backup = openOutput(backupPathFor(program));
    backup->write(original);
    backup->finish();
    auto out = openOutput(program);
    out->write(renumbered);
    out->finish();
    return;
  }
  auto out = openOutput(request.output);
  out->write(renumbered);
  out->finish();
}

}  // namespace

std::string backupPathFor(const std::string& program) {
  return program + "~";
}

int runRenum(const RenumCommandRequest& request, CommandContext& ctx) {
  if (request.inPlace && request.input == kStandardInput) {
    reportError(ctx, "--in-place needs a program file, not standard input");
    return kExitUsage;
  }
  std::string name = request.input == kStandardInput ? "<stdin>" : request.input;
  try {
    std::string bytes = readProgramBytes(request.input);
    if (ProgramForm form = programForm(bytes); form != ProgramForm::Text) {
      reportError(ctx, notSavedAsTextMessage(name, form, "renum"));
      return kExitFailure;
    }
    ProgramModel model = modelOf(bytes, name);
    RenumOutcome outcome =
        renumber(bytes, model, {request.newStart, request.oldStart, request.step});
    if (!outcome.ok()) {
      reportError(ctx, name + ": not renumbered: " + outcome.refusal);
      return kExitFailure;
    }
    std::string told;
    for (const auto& u : outcome.undefined) told += name + ": " + u + "\n";
    if (!told.empty()) ctx.writeError(told);
    writeResult(request, bytes, outcome.bytes);
  } catch (const InputError& e) {
    reportError(ctx, e.what());
    return kExitFailure;
  } catch (const BasicError& e) {
    reportError(ctx, name + ": " + e.what());
    return kExitFailure;
  } catch (const OutputError& e) {
    reportError(ctx, e.what());
    return kExitFailure;
  } catch (const ClosedPipe&) {
    return kExitFailure;
  }
  return kExitOk;
}

void addRenumCommand(CLI::App& app, CommandContext& ctx) {
  auto request = std::make_shared<RenumCommandRequest>();
  CLI::App* sub = app.add_subcommand(
      "renum", "Renumber a program's lines and every reference to them, nothing else");
  sub->add_option("--new", request->newStart, "The first new number (default 10)")
      ->option_text("N");
  sub->add_option("--old", request->oldStart, "The first line renumbered (default: the first)")
      ->option_text("N");
  sub->add_option("--step", request->step, "The step between new numbers (default 10)")
      ->option_text("N");
  auto* output = sub->add_option("-o,--output", request->output,
                                 "Write the program here (default: standard output)")
                     ->option_text("FILE");
  sub->add_flag("--in-place", request->inPlace,
                "Replace the program, keeping the old one as PROG.BAS~")
      ->excludes(output);
  sub->add_option("program", request->input, "A BASIC program saved as text")
      ->required()
      ->option_text("PROG.BAS");
  sub->footer("Exit status: 0 renumbered, 1 refused or not read or written, 2 usage.");
  sub->callback(
      [request, &ctx] { ctx.action = [request, &ctx] { return runRenum(*request, ctx); }; });
}

}  // namespace korva
