/*
 * Runs the tokenise command: reads a text program into lines, converts them in memory and writes
 * the result as one string. Parsing the command line fills a request and stores an action in the
 * context; runTokenise does the work when that action is called. A refusal at any step is told on
 * standard error and ends with the failure status before anything is written.
 */
#include "faces/cli/tokenise_command.h"

#include <cctype>
#include <memory>
#include <optional>
#include <vector>

#include "faces/cli/command_output.h"
#include "faces/cli/common_options.h"
#include "faces/cli/program_input.h"
#include "platform/devices/basic_error.h"

namespace korva {

namespace {

// Four hexadecimal digits reach FFFF, so an accepted address fits in 16 bits.
constexpr size_t kMostAddressDigits = 4;

// The program's text lines, or a refusal on standard error and none.
std::optional<std::vector<std::string>> programLines(const std::string& input,
                                                     CommandContext& ctx) {
  // Both handlers fall through to the empty result at the end, so the caller sees one kind of
  // refusal and need not report it again. An empty program is different: it gives an empty list,
  // not a missing one.
  try {
    ProgramInput program = openProgram(input);
    if (program.form != ProgramForm::Text) {
      reportError(ctx, program.name + ": is already saved " + programFormName(program.form) +
                           "; there is nothing to convert");
      return std::nullopt;
    }
    std::vector<std::string> lines;
    for (std::string line; program.reader->readLine(line);) lines.push_back(line);
    return lines;
  } catch (const InputError& e) {
    reportError(ctx, e.what());
  } catch (const BasicError& e) {
    reportError(ctx, input + ": " + e.what());
  }
  return std::nullopt;
}

std::string displayName(const std::string& input) {
  return input == kStandardInput ? "<stdin>" : input;
}

}  // namespace

// Removes a 0x prefix or an h suffix, not both: "0x12h" keeps its h and is refused as a digit.
// "C88h" becomes C88 and is built up as 12, 200, 3208.
std::optional<unsigned> parseStartAddress(const std::string& text) {
  std::string digits = text;
  // The length test leaves a bare "0x" whole, and its x then fails the digit test below.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    digits = digits.substr(2);
  else if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H'))
    digits.pop_back();
  // Counted after the prefix or suffix is gone, so "0x12BB" passes with four digits. Leading zeros
  // count too: "00126E" is refused.
  if (digits.empty() || digits.size() > kMostAddressDigits) return std::nullopt;
  unsigned value = 0;
  for (const char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Letters count from A in either case, so e gives 4 + 10 = 14.
    value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::toupper(c) - 'A' + 10);
  }
  return value;
}

int runTokenise(const TokeniseRequest& request, CommandContext& ctx) {
  if (auto refused = outputReplacingProgram(request.output, {request.input})) {
    reportError(ctx, *refused);
    return kExitFailure;
  }
  return writingOutput(ctx, [&] {
    // Opened before the program is read, as detokenise does: an output that
    // cannot be written is told first; a refused program leaves no file.
    std::unique_ptr<ByteOutput> out = openCommandOutput(request.output, ctx);
    const std::optional<std::vector<std::string>> lines = programLines(request.input, ctx);
    if (!lines) return kExitFailure;
    std::string tokenised;
    // The whole program is converted before the first write, so a line refused near the end cannot
    // leave the earlier ones in the output.
    try {
      tokenised = tokeniseProgram(*lines, {request.start, request.protectedForm});
    } catch (const TokeniseError& e) {
      reportError(ctx, displayName(request.input) + ": " + e.what());
      return kExitFailure;
    }
    out->write(tokenised);
    // Reached only when the whole result has been written; the refusals above return without it.
    out->finish();
    return kExitOk;
  });
}

void addTokeniseCommand(CLI::App& app, CommandContext& ctx) {
  // Held by shared pointer because both the --start function and the stored action use it after
  // this function has returned.
  auto request = std::make_shared<TokeniseRequest>();
  CLI::App* sub = app.add_subcommand(
      "tokenise",
      "Write a program saved as text in the interpreter's tokenised form, as SAVE does");
  addOutputOption(*sub, request->output, "The tokenised program");
  sub->add_option("program", request->input,
                  "A BASIC program saved as text, or - for standard input")
      ->required()
      ->option_text("PROG.TXT|-");
  sub->add_flag("--protected", request->protectedForm,
                "Write the enciphered form SAVE ,P writes, which LIST refuses to show");
  // The function dereferences the parsed address without testing it. It relies on the check
  // attached below, which CLI11 runs first and which uses the same parser; without --start the
  // request keeps its default.
  sub->add_option_function<std::string>(
         "--start",
         [request](const std::string& text) { request->start = *parseStartAddress(text); },
         "The memory address of the first line, in hexadecimal, that the line links count from "
         "(default: 126E, the usual program start)")
      ->option_text("HEX")
      ->check([](const std::string& text) {
        return parseStartAddress(text) ? std::string{}
                                       : "--start takes 1 to 4 hexadecimal digits, as 126E";
      });
  sub->footer(
      "The lines are stored in the order of their numbers, a later line replacing an earlier "
      "one with the same number, as the interpreter's LOAD does; blank lines are skipped. A line "
      "without a number, a line longer than 255 characters and a line number above 65529 are "
      "refused, with the line, and nothing is written.\n"
      "Exit status: 0 written, 1 the program was refused, already tokenised, not read or not "
      "written, 2 usage.");
  sub->callback(
      [request, &ctx] { ctx.action = [request, &ctx] { return runTokenise(*request, ctx); }; });
}

}  // namespace korva
