/*
 * Renumbers a BASIC program's text and writes it to an output or back over the program.
 * addRenumCommand binds the options to a request and stores an action; when that action is called,
 * runRenum checks the request, picks renumberInPlace or renumberToOutput, and turns exceptions
 * into a message and an exit status. Both get their bytes from renumbered, which reads the whole
 * input before any program bytes are written. The in-place path depends on this, as its source and
 * target are one file.
 */
#include "cli/renum_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "analyser/tokenised/detokeniser.h"
#include "cli/command_output.h"
#include "cli/common_options.h"
#include "cli/output_target.h"
#include "cli/program_input.h"
#include "common/devices/basic_error.h"
#include "model/load_program.h"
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
    // A read may return less than the buffer holds, so pieces are appended until it returns 0. An
    // interrupted read (EINTR) matches no branch below and is simply tried again.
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

// Both texts are kept because the in-place path writes the original as the backup, from the very
// bytes that were renumbered and not from a second read.
struct Renumbered {
  std::string original;
  std::string bytes;
};

// The program read and renumbered, or the reason why not on standard
// error and nothing. Throws InputError.
std::optional<Renumbered> renumbered(const RenumCommandRequest& request, const std::string& name,
                                     CommandContext& ctx) {
  std::string bytes = readProgramBytes(request.input);
  // The form is judged on the raw bytes first, so only text reaches loadProgramBytes.
  if (ProgramForm form = programForm(bytes); form != ProgramForm::Text) {
    reportError(ctx, notSavedAsTextMessage(name, form, "renum"));
    return std::nullopt;
  }
  ProgramModel model = loadProgramBytes(bytes, name, {.unnumbered = request.unnumbered});
  RenumOutcome outcome = renumber(bytes, model, {request.newStart, request.oldStart, request.step});
  if (!outcome.ok()) {
    reportError(ctx, name + ": not renumbered: " + outcome.refusal);
    return std::nullopt;
  }
  std::string told;
  // Undefined references do not stop the work: they are told on standard error, and the renumbered
  // program is still returned, so the exit status stays 0.
  for (const auto& u : outcome.undefined) told += name + ": " + u + "\n";
  if (!told.empty()) ctx.writeError(told);
  return Renumbered{std::move(bytes), std::move(outcome.bytes)};
}

void writeWhole(const std::string& target, const std::string& bytes, CommandContext& ctx) {
  std::unique_ptr<ByteOutput> out = openCommandOutput(target, ctx);
  out->write(bytes);
  out->finish();
}

int renumberInPlace(const RenumCommandRequest& request, const std::string& name,
                    CommandContext& ctx) {
  std::optional<Renumbered> done = renumbered(request, name, ctx);
  // A refusal returns before either write, so neither the backup nor the program is touched.
  if (!done) return kExitFailure;
  // A program reached through a symbolic link is replaced where it is,
  // so the link keeps pointing at the renumbered program.
  std::error_code error;
  // The backup name is built from this resolved path, so it lands beside the real file: a link
  // P.BAS to /src/A.BAS gives /src/A.BAS~. If resolving fails, the path is used as given.
  std::string program = std::filesystem::canonical(request.input, error).string();
  if (error) program = request.input;
  // The old program is safe under its new name before the renumbered
  // one replaces it; each file appears whole or not at all.
  writeWhole(backupPathFor(program), done->original, ctx);
  // Reached only when the backup was written; a failure there throws past this line and leaves the
  // old program in place.
  writeWhole(program, done->bytes, ctx);
  return kExitOk;
}

// The output is opened before the program is read: an output that cannot
// be written is told first, and an interruption while the program is
// still coming in leaves no temporary file.
int renumberToOutput(const RenumCommandRequest& request, const std::string& name,
                     CommandContext& ctx) {
  std::unique_ptr<ByteOutput> out = openCommandOutput(request.output, ctx);
  std::optional<Renumbered> done = renumbered(request, name, ctx);
  // Returns before write and finish, so a refused program sends no bytes to the output.
  if (!done) return kExitFailure;
  out->write(done->bytes);
  out->finish();
  return kExitOk;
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
  std::string advice = "renumber it where it is with --in-place, which keeps the old program as " +
                       backupPathFor(request.input);
  // This must come before the dispatch below, because renumberToOutput opens its output before it
  // reads the program.
  if (auto refused = outputReplacingProgram(request.output, {request.input}, advice)) {
    reportError(ctx, *refused);
    return kExitFailure;
  }
  // Only for messages; the program is still opened through request.input, where "-" has its
  // meaning.
  std::string name = request.input == kStandardInput ? "<stdin>" : request.input;
  try {
    return request.inPlace ? renumberInPlace(request, name, ctx)
                           : renumberToOutput(request, name, ctx);
  } catch (const InputError& e) {
    reportError(ctx, e.what());
  } catch (const LoadError& e) {
    reportError(ctx, e.what());
  } catch (const BasicError& e) {
    // The name is added here, while the other exceptions' messages are printed just as they come.
    reportError(ctx, name + ": " + e.what());
  } catch (const OutputError& e) {
    reportError(ctx, e.what());
  } catch (const ClosedPipe&) {
    // A ClosedPipe counts as success and prints nothing, unlike the exceptions above, which end
    // with kExitFailure.
    return kExitOk;
  }
  return kExitFailure;
}

void addRenumCommand(CLI::App& app, CommandContext& ctx) {
  // Shared because the options write into the request during parsing, and the action reads it
  // later, after this function has returned.
  auto request = std::make_shared<RenumCommandRequest>();
  CLI::App* sub = app.add_subcommand(
      "renum", "Renumber a program's lines and every reference to them, nothing else");
  sub->add_option("--new", request->newStart, "The first new number (default 10)")
      ->option_text("N");
  sub->add_option("--old", request->oldStart, "The first line renumbered (default: the first)")
      ->option_text("N");
  sub->add_option("--step", request->step, "The step between new numbers (default 10)")
      ->option_text("N");
  auto* output = addOutputOption(*sub, request->output, "The renumbered program");
  addUnnumberedFlag(*sub, request->unnumbered);
  sub->add_flag("--in-place", request->inPlace,
                "Replace the program, keeping the old one as PROG.BAS~")
      ->excludes(output);
  sub->add_option("program", request->input,
                  "A BASIC program saved as text, or - for standard input (not with --in-place)")
      ->required()
      ->option_text("PROG.BAS|-");
  sub->footer("Exit status: 0 renumbered, 1 refused or not read or written, 2 usage.");
  // Parsing only stores the action; it does not run the command. ctx is held by reference, so it
  // must outlive both the app and the action.
  sub->callback(
      [request, &ctx] { ctx.action = [request, &ctx] { return runRenum(*request, ctx); }; });
}

}  // namespace korva
