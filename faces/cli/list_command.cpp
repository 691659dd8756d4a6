/*
 * Turns one BASIC program into its listing and reports the result as an exit status. runList makes
 * its refusals, fixes the clock and opens the input before it touches the output; source lines
 * then go from the reader through a ListingRenderer into a Printer. addListCommand binds the
 * command-line options to a ListRequest and stores the run in ctx.action.
 */
#include "faces/cli/list_command.h"

#include "faces/cli/command_output.h"
#include "faces/cli/common_options.h"
#include "faces/cli/output_printer.h"
#include "faces/cli/process_command.h"
#include "faces/cli/processing_clock.h"
#include "faces/cli/program_input.h"
#include "faces/cli/program_kind.h"
#include "platform/devices/basic_error.h"
#include "report/program_listing.h"

namespace korva {

int runList(const ListRequest& request, CommandContext& ctx) {
  // Must come before printToOutput, which would otherwise put the listing in place of its own
  // source.
  if (auto refused = outputReplacingProgram(request.output, {request.input})) {
    reportError(ctx, *refused);
    return kExitFailure;
  }
  if (auto refused = notAProgram(request.input)) {
    reportError(ctx, *refused);
    return kExitFailure;
  }
  ClockReading clock;
  ProgramInput in;
  try {
    // The clock is settled before the program is opened, so a bad clock text ends as a usage error
    // (2) without reading the input.
    clock = processingClock(request.clock, ctx.sourceDateEpoch);
    in = openProgram(request.input);
  } catch (const ClockError& e) {
    reportError(ctx, e.what());
    return kExitUsage;
  } catch (const InputError& e) {
    reportError(ctx, e.what());
    return kExitFailure;
  }
  // Standard input has no file name to show. Other names lose their folders and are cut to 14
  // characters: "dir/LONGPROGRAM1.BAS" becomes "LONGPROGRAM1.B".
  std::string name = request.input == kStandardInput ? "" : headerSourceName(request.input);
  try {
    PaperForm form{request.crlf,
                   paperInUtf8(request.charset, request.output, ctx.outputIsUtf8Terminal)};
    return printToOutput(request.output, form, ctx, [&](Printer& printer) {
      printer.open();
      ListingRenderer renderer(name, clock, {request.numbered, request.plain},
                               [&](const std::string& text) { printer.writeLine(text); });
      renderer.start();
      std::string line;
      while (in.reader->readLine(line)) renderer.sourceLine(line);
      renderer.finish();
    });
  } catch (const BasicError& e) {
    // printToOutput lets a BasicError through without calling finish(), so a listing file that was
    // begun is not put in place.
    reportError(ctx, in.name + ": " + e.what());
    return kExitFailure;
  }
}

void addListCommand(CLI::App& app, CommandContext& ctx) {
  // Shared with the callback below, because the options write into these fields after this
  // function has returned.
  auto request = std::make_shared<ListRequest>();
  CLI::App* sub =
      app.add_subcommand("list", "Write the program listing as the printer receives it");
  addOutputOption(*sub, request->output, "The listing file");
  sub->add_flag("--numbered", request->numbered, "Running line numbers before the statements");
  sub->add_flag("--plain", request->plain, "Lines as they stand, without the column layout");
  addCrlfFlag(*sub, request->crlf);
  addCharsetOption(*sub, request->charset);
  addClockOption(*sub, request->clock);
  sub->add_option("input", request->input, "A BASIC program, or - for standard input")
      ->required()
      ->option_text("PROG.BAS|-");
  sub->footer(
      "A program saved tokenised or protected is listed as its text.\n"
      "Exit status: 0 listed, 1 the program was not read or output failed, 2 usage.");
  sub->callback(
      [request, &ctx] { ctx.action = [request, &ctx] { return runList(*request, ctx); }; });
}

}  // namespace korva
