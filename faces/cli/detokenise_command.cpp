#include "faces/cli/detokenise_command.h"

#include <memory>
#include <optional>

#include "faces/cli/command_output.h"
#include "faces/cli/common_options.h"
#include "faces/cli/program_input.h"
#include "platform/devices/text_lines.h"

namespace korva {

namespace {

// The program's text, or a refusal on standard error and no text.
std::optional<std::string> programText(const std::string& input, CommandContext& ctx) {
  try {
    SavedProgramText saved = readSavedProgramText(input);
    if (saved.form != ProgramForm::Text) return std::move(saved.text);
    reportError(ctx, saved.name + ": is already saved as text; there is nothing to convert");
  } catch (const InputError& e) {
    reportError(ctx, e.what());
  }
  return std::nullopt;
}

}  // namespace

int runDetokenise(const DetokeniseRequest& request, CommandContext& ctx) {
  if (auto refused = outputReplacingProgram(request.output, {request.input})) {
    reportError(ctx, *refused);
    return kExitFailure;
  }
  return writingOutput(ctx, [&] {
    // Opened before the program is read: an output that cannot be written
    // is told first, and an interruption while the program is still coming
    // in leaves no temporary file. A damaged program leaves no file.
    std::unique_ptr<ByteOutput> out = openCommandOutput(request.output, ctx);
    const std::optional<std::string> text = programText(request.input, ctx);
    if (!text) return kExitFailure;
    out->write(*text);
    out->write(std::string(1, static_cast<char>(kEndOfFile)));
    out->finish();
    return kExitOk;
  });
}

void addDetokeniseCommand(CLI::App& app, CommandContext& ctx) {
  auto request = std::make_shared<DetokeniseRequest>();
  CLI::App* sub = app.add_subcommand(
      "detokenise", "Write the text of a program saved tokenised or protected, as SAVE ,A does");
  addOutputOption(*sub, request->output, "The text file");
  sub->add_option("program", request->input,
                  "A BASIC program saved tokenised or protected, or - for standard input")
      ->required()
      ->option_text("PROG.BAS|-");
  sub->footer(
      "The text has CR LF line ends and ends with 1Ah. A program already saved as text is "
      "not copied: it is reported, with status 1.\n"
      "Exit status: 0 written, 1 the program was damaged, already text, not read or not "
      "written, 2 usage.");
  sub->callback(
      [request, &ctx] { ctx.action = [request, &ctx] { return runDetokenise(*request, ctx); }; });
}

}  // namespace korva
