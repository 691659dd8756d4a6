/*
 * Reads a program saved as text, renumbers it and writes the result to an output, over the program
 * itself, or as a list of old and new numbers. addRenumCommand fills a shared request from the
 * options and sets runRenum as the action; runRenum refuses requests that cannot work and picks
 * one of the three ways. They share renumbered(), which reads, sorts when asked, renumbers and
 * tells warnings, and returns nothing once it has reported a refusal. Input, loading and output
 * exceptions end in runRenum as a message and an exit status.
 */
#include "faces/cli/renum_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "formats/tokenised/detokeniser.h"
#include "faces/cli/command_output.h"
#include "faces/cli/common_options.h"
#include "faces/cli/output_target.h"
#include "faces/cli/program_input.h"
#include "faces/cli/program_kind.h"
#include "faces/cli/stderr_observer.h"
#include "platform/devices/basic_error.h"
#include "model/load_program.h"
#include "renum/load_order.h"
#include "renum/renum_hazards.h"
#include "renum/renumber.h"

namespace korva {

namespace {

// Every byte of the program; throws InputError.
std::string readProgramBytes(const std::string& path) {
  bool standardInput = path == kStandardInput;
  // Opened without O_NONBLOCK, so a named pipe is waited for and can bring a program. Standard
  // input is not opened here, and so is not closed after reading.
  int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw InputError(cannotOpenMessage(path, errno));
  struct stat st {};
  // Opening a directory for reading succeeds, so it has to be recognised here to get a clear
  // message.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw InputError(path + ": is a directory, not a program");
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read may bring less than the buffer holds, above all from a pipe, so the loop goes on
    // until a read returns 0. One interrupted by a signal is simply tried again.
    if (n > 0) {
      bytes.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // Saved first, since close may change errno before the message is built.
      int e = errno;
      if (!standardInput) ::close(fd);
      throw InputError(path + ": cannot read: " + std::strerror(e));
    }
  }
  if (!standardInput) ::close(fd);
  return bytes;
}

// Called again when --sort has changed the bytes: the model has to describe the very bytes handed
// to renumber.
ProgramModel modelOf(const RenumCommandRequest& request, const std::string& bytes,
                     const std::string& name) {
  return loadProgramBytes(bytes, name, {.unnumbered = request.unnumbered});
}

struct Renumbered {
  // Kept beside the result because --in-place passes both to replaceInPlace.
  std::string original;  // the file's bytes as read
  // Filled as the last step of renumbered() by moving outcome.bytes, which is not to be used after
  // that; outcome.numbers stays valid.
  std::string bytes;     // the renumbered program
  RenumOutcome outcome;
  // What the renumbering leaves pointing at the old lines.
  std::vector<RenumHazard> hazards;
  // Kept apart from the outcome, since sorting can change the program even when no line gets a new
  // number.
  bool sorted = false;  // --sort changed the order of the lines
  // Nothing would change: the program is written as it was.
  bool unchanged() const { return !sorted && !outcome.changed(); }
};

// "P.BAS: text" as a note on standard error, unless -q.
void tell(const RenumCommandRequest& request, CommandContext& ctx, const std::string& text) {
  if (!request.quiet) ctx.writeError(text + "\n");
}

// The program's lines in LOAD's order, and what that changed told.
std::string sortedProgram(const RenumCommandRequest& request, const std::string& name,
                          const std::string& bytes, const ProgramModel& model,
                          CommandContext& ctx) {
  LoadOrder order = loadOrder(bytes, model);
  // If no order could be made, or the lines are in order already, the same bytes come back and
  // nothing is told. The caller detects sorting by comparing bytes.
  if (!order.ok || order.bytes == bytes) return bytes;
  // Two moved lines and one replaced give "P.BAS: --sort: 2 lines put in order, 1 replaced by a
  // later line with the same number".
  std::string told = name + ": --sort: ";
  if (order.moved > 0) told += std::to_string(order.moved) + " lines put in order";
  if (order.moved > 0 && order.replaced > 0) told += ", ";
  if (order.replaced > 0) {
    told += std::to_string(order.replaced) + " replaced by a later line with the same number";
  }
  tell(request, ctx, told);
  return order.bytes;
}

// Why nothing changes, when nothing does.
std::string nothingRenumbered(const RenumCommandRequest& request, const Renumbered& done) {
  // An empty list of numbers means no line was reached. With --old that is put down to the number
  // given, so this test has to come before the one for a program without lines.
  if (done.outcome.numbers.empty() && request.oldStart) {
    return "no line is numbered " + request.oldText + " or above";
  }
  if (done.outcome.numbers.empty()) return "the program has no lines";
  return "the lines have these numbers already";
}

// The references to no line and the hazards, unless -q.
void tellWarnings(const RenumCommandRequest& request, const std::string& name,
                  const Renumbered& done, CommandContext& ctx) {
  if (request.quiet) return;
  // Gathered into one string so that the warnings go out in a single write.
  std::string told;
  for (const auto& u : done.outcome.undefined) told += name + ": " + u + "\n";
  for (const RenumHazard& h : done.hazards) {
    told += diagnosticLine(name, h.place.fileLine, h.place.column, "warning", h.text);
  }
  if (!told.empty()) ctx.writeError(told);
}

// A request that changes nothing, or starts at another line than asked.
void tellWhatChanged(const RenumCommandRequest& request, const std::string& name,
                     const Renumbered& done, CommandContext& ctx) {
  if (done.unchanged()) {
    tell(request, ctx, name + ": nothing renumbered: " + nothingRenumbered(request, done));
  } else if (request.oldStart && !done.outcome.numbers.empty() &&
             done.outcome.numbers.front().first != *request.oldStart) {
    tell(request, ctx,
         name + ": no line is numbered " + request.oldText + "; renumbered from line " +
             std::to_string(done.outcome.numbers.front().first) + ", the next");
  }
}

// The program read and renumbered, or the reason why not on standard
// error and nothing. Throws InputError.
std::optional<Renumbered> renumbered(const RenumCommandRequest& request, const std::string& name,
                                     CommandContext& ctx) {
  Renumbered done;
  done.original = readProgramBytes(request.input);
  // Checked before the model is built, because the steps below work on program text. The advice
  // needs the path as given, so request.input is used rather than the display name.
  if (ProgramForm form = programForm(done.original); form != ProgramForm::Text) {
    reportError(ctx, notSavedAsTextMessage(request.input, form, "renum"));
    return std::nullopt;
  }
  ProgramModel model = modelOf(request, done.original, name);
  std::string bytes = done.original;
  if (request.sort) {
    bytes = sortedProgram(request, name, done.original, model, ctx);
    done.sorted = bytes != done.original;
    // The first model belongs to the unsorted bytes; after sorting, its lines may have moved or
    // been replaced.
    if (done.sorted) model = modelOf(request, bytes, name);
  }
  done.outcome = renumber(bytes, model, {request.newStart, request.oldStart, request.step});
  if (!done.outcome.ok()) {
    reportError(ctx, name + ": not renumbered: " + done.outcome.refusal);
    return std::nullopt;
  }
  // Works from the model of the old text together with the old and new numbers, so it runs after
  // renumber has succeeded.
  done.hazards = renumHazards(model, done.outcome.numbers);
  // Told before the --strict test, so that a refusal comes after the warnings it counts. With -q
  // the warnings are silent, but the refusal is still reported.
  tellWarnings(request, name, done, ctx);
  // Only hazards count here; references to lines that do not exist are told as well but do not
  // refuse the renumbering.
  if (request.strict && !done.hazards.empty()) {
    size_t n = done.hazards.size();
    reportError(ctx, name + ": not renumbered: " + std::to_string(n) +
                         (n == 1 ? " warning" : " warnings") + ", and --strict");
    return std::nullopt;
  }
  tellWhatChanged(request, name, done, ctx);
  // Moved last, because unchanged() and the notes above still read the outcome.
  done.bytes = std::move(done.outcome.bytes);
  return done;
}

// "P.BAS renumbered; the old program is kept as P.BAS~", and how the
// names given lead to the file.
std::string inPlaceMessage(const std::string& given, const InPlaceDone& done) {
  std::string text;
  // Through a link this gives "L.BAS is a link to P.BAS: P.BAS renumbered; the old program is kept
  // as P.BAS~".
  if (done.throughLink) text = given + " is a link to " + done.program + ": ";
  text += done.program + " renumbered; the old program is kept as " + done.backup;
  if (done.otherNames == 1) text += "; the file's other name shows the renumbered program too";
  if (done.otherNames > 1) {
    text += "; the file's " + std::to_string(done.otherNames) +
            " other names show the renumbered program too";
  }
  return text;
}

int renumberInPlace(const RenumCommandRequest& request, const std::string& name,
                    CommandContext& ctx) {
  std::optional<Renumbered> done = renumbered(request, name, ctx);
  if (!done) return kExitFailure;
  // Returns before replaceInPlace, so a run that changes nothing leaves an earlier backup alone as
  // well.
  if (done->unchanged()) {
    tell(request, ctx, name + " is left as it was; no backup was made");
    return kExitOk;
  }
  try {
    InPlaceDone replaced =
        replaceInPlace(request.input, done->original, done->bytes, request.backup, ctx.temporaries);
    tell(request, ctx, inPlaceMessage(request.input, replaced));
  } catch (const BackupExists& e) {
    reportError(ctx, e.what());
    return kExitFailure;
  }
  return kExitOk;
}

// The new number of every line renumbered, "OLD -> NEW" a line, on
// standard output; nothing is written.
int checkOnly(const RenumCommandRequest& request, const std::string& name, CommandContext& ctx) {
  std::optional<Renumbered> done = renumbered(request, name, ctx);
  if (!done) return kExitFailure;
  std::string mapping;
  for (const auto& [from, to] : done->outcome.numbers) {
    if (from != to) mapping += std::to_string(from) + " -> " + std::to_string(to) + "\n";
  }
  // The empty output name stands for standard output.
  std::unique_ptr<ByteOutput> out = openCommandOutput({}, ctx);
  out->write(mapping);
  out->finish();
  return kExitOk;
}

// The output is opened before the program is read: an output that cannot
// be written is told first, and an interruption while the program is
// still coming in leaves no temporary file.
int renumberToOutput(const RenumCommandRequest& request, const std::string& name,
                     CommandContext& ctx) {
  std::unique_ptr<ByteOutput> out = openCommandOutput(request.output, ctx);
  std::optional<Renumbered> done = renumbered(request, name, ctx);
  // Leaves before write and finish, so a refused program sends nothing to the output.
  if (!done) return kExitFailure;
  out->write(done->bytes);
  out->finish();
  return kExitOk;
}

int renumberAsAsked(const RenumCommandRequest& request, const std::string& name,
                    CommandContext& ctx) {
  // Tested first, so a check writes no program; the option parser also refuses --check together
  // with --in-place or an output.
  if (request.check) return checkOnly(request, name, ctx);
  return request.inPlace ? renumberInPlace(request, name, ctx)
                         : renumberToOutput(request, name, ctx);
}

// A number option's text: digits, from `lowest` to 65529.
CLI::Validator lineNumberText(long lowest) {
  // An empty string from the function tells CLI11 that the value is accepted; other text is the
  // error shown.
  return CLI::Validator(
      [lowest](const std::string& text) -> std::string {
        // The limit of five characters comes before std::stol, so the conversion cannot overflow.
        bool digits = !text.empty() && text.size() <= 5 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
        if (digits && std::stol(text) >= lowest && std::stol(text) <= kHighestLineNumber) return {};
        return text + " is not a number from " + std::to_string(lowest) + " to " +
               std::to_string(kHighestLineNumber);
      },
      "N");
}

// --old takes any number: past the last line nothing is renumbered.
CLI::Validator digitsText() {
  // Sets no limit on the length, so numberOf has to cope with digits too many for a long.
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) return {};
        return text + " is not a line number";
      },
      "N");
}

// The length is looked at before converting, since std::stol throws on a number too large for it.
// A five-digit 70000 is converted and then lowered to 65530.
long numberOf(const std::string& digits) {
  // Past every line: 65530 stands for any number above 65529.
  return digits.size() > 5 ? kHighestLineNumber + 1
                           : std::min(std::stol(digits), kHighestLineNumber + 1);
}

// The checks run before the callbacks, so std::stol for --new and --step sees at most five digits.
// The callbacks hold the shared pointer by value, which keeps the request alive until parsing.
void addNumberOptions(CLI::App& sub, const std::shared_ptr<RenumCommandRequest>& request) {
  sub.add_option_function<std::string>(
         "--new", [request](const std::string& text) { request->newStart = std::stol(text); },
         "The first new number (default 10)")
      ->check(lineNumberText(0))
      ->option_text("N");
  sub.add_option_function<std::string>(
         "--old",
         [request](const std::string& text) {
           // The text is kept beside the number because messages quote it as typed, while a large
           // number is stored as 65530.
           request->oldText = text;
           request->oldStart = numberOf(text);
         },
         "The first line renumbered (default: the first)")
      ->check(digitsText())
      ->option_text("N");
  sub.add_option_function<std::string>(
         "--step", [request](const std::string& text) { request->step = std::stol(text); },
         "The step between new numbers (default 10)")
      ->check(lineNumberText(1))
      ->option_text("N");
}

void addInPlaceOptions(CLI::App& sub, const std::shared_ptr<RenumCommandRequest>& request,
                       CLI::Option* output) {
  CLI::Option* inPlace = sub.add_flag("--in-place", request->inPlace,
                                      "Replace the program, keeping the old one as PROG.BAS~")
                             ->excludes(output);
  // The transformer turns the two words into enum values and refuses other words. Replace is not
  // among them, as it is reached through --force.
  const std::map<std::string, BackupStyle> styles = {{"simple", BackupStyle::Simple},
                                                     {"numbered", BackupStyle::Numbered}};
  CLI::Option* backup =
      sub.add_option("--backup", request->backup,
                     "With --in-place: simple (PROG.BAS~, refused when it exists) or numbered "
                     "(the next free PROG.BAS.~N~)")
          ->transform(CLI::CheckedTransformer(styles))
          ->option_text("simple|numbered")
          ->needs(inPlace);
  // Writes the same field as --backup, so the two exclude each other; otherwise one would silently
  // override the other.
  sub.add_flag_callback(
         "--force", [request] { request->backup = BackupStyle::Replace; },
         "With --in-place: replace a PROG.BAS~ that exists")
      ->needs(inPlace)
      ->excludes(backup);
}

}  // namespace

int runRenum(const RenumCommandRequest& request, CommandContext& ctx) {
  // Standard input has no file that could be replaced or backed up. This gives the usage status
  // and comes before any reading.
  if (request.inPlace && request.input == kStandardInput) {
    reportError(ctx, "--in-place needs a program file, not standard input");
    return kExitUsage;
  }
  std::string advice = "renumber it where it is with --in-place, which keeps the old program as " +
                       simpleBackupName(request.input);
  // Refused before the output is opened, so the program is still untouched when it is named as its
  // own output.
  if (auto refused = outputReplacingProgram(request.output, {request.input}, advice)) {
    reportError(ctx, *refused);
    return kExitFailure;
  }
  // Used in messages only; request.input keeps the "-" that the reading code compares with.
  std::string name = request.input == kStandardInput ? "<stdin>" : request.input;
  try {
    return renumberAsAsked(request, name, ctx);
  } catch (const InputError& e) {
    reportError(ctx, e.what());
  } catch (const LoadError& e) {
    reportError(ctx, e.what());
  } catch (const BasicError& e) {
    // The name is put in front here, unlike for the other exceptions, whose texts are shown as
    // they are.
    reportError(ctx, name + ": " + e.what());
  } catch (const OutputError& e) {
    reportError(ctx, e.what());
  } catch (const ClosedPipe&) {
    // A reader that stops early, as head does, counts as success and gets no message.
    return kExitOk;
  }
  return kExitFailure;
}

// The options are parsed after this function has returned, so the request lives in a shared
// pointer that the callbacks copy.
void addRenumCommand(CLI::App& app, CommandContext& ctx) {
  auto request = std::make_shared<RenumCommandRequest>();
  CLI::App* sub = app.add_subcommand(
      "renum", "Renumber a program's lines and every reference to them, nothing else");
  addNumberOptions(*sub, request);
  auto* output = addOutputOption(*sub, request->output, "The renumbered program");
  addUnnumberedFlag(*sub, request->unnumbered);
  // Has to come before --check, which names --in-place as excluded and needs that option to exist,
  // and after the output option, whose pointer it takes.
  addInPlaceOptions(*sub, request, output);
  sub->add_flag("--sort", request->sort,
                "Order the lines as the interpreter's LOAD does first (a later line with the "
                "same number replaces the earlier)");
  sub->add_flag("--check", request->check,
                "Write nothing: the new numbers (OLD -> NEW) on standard output, the warnings on "
                "standard error")
      ->excludes(output)
      ->excludes("--in-place");
  sub->add_flag("--strict", request->strict, "A warning refuses the renumbering (status 1)");
  addQuietFlag(*sub, request->quiet);
  sub->add_option("program", request->input,
                  "A BASIC program saved as text, or - for standard input (not with --in-place)")
      ->required()
      ->option_text("PROG.BAS|-");
  sub->footer(
      "Exit status: 0 renumbered (warnings too, unless --strict), 1 refused or not read or "
      "written, 2 usage.");
  // Parsing only stores the action, and the renumbering runs when the caller invokes it. The
  // context is held by reference and must outlive both steps.
  sub->callback(
      [request, &ctx] { ctx.action = [request, &ctx] { return runRenum(*request, ctx); }; });
}

}  // namespace korva
