/*
 * Registers the check subcommand and carries it out. Parsing fills a shared request and leaves a
 * closure in ctx.action; when that runs, runCheck chooses the checks once and then loads and
 * checks the inputs one after another. Findings go to the error output, and a program that fails
 * to load, stops or has an error turns the exit status into a failure without holding back the
 * programs after it.
 */
#include "cli/check_command.h"

#include "checks/check_registry.h"
#include "cli/common_options.h"
#include "cli/stderr_observer.h"
#include "model/load_program.h"

namespace korva {

namespace {

// The checks' findings on one program; false when an error was found or
// the program could not be checked.
bool checkOne(const std::string& input, const CheckRequest& request,
              const std::vector<const CheckInfo*>& checks, CommandContext& ctx) {
  ProgramModel model;
  try {
    model = loadProgram(input, {.unnumbered = request.unnumbered});
  } catch (const LoadError& e) {
    reportError(ctx, e.what());
    return false;
  }
  const std::string& name = model.programName;
  if (model.stop) {
    // What came before the stop is not the whole program: no check would
    // be sure, so none is run.
    ctx.writeError(name + ":" + std::to_string(model.stop->fileLine) +
                   ": error: " + model.stop->message + "\n" + name + ": not checked\n");
    return false;
  }
  auto findings = runChecks(model, checks);
  std::string text;
  // What the loading noticed (blank lines, a byte-order mark, long lines).
  for (const auto& d : model.diagnostics) {
    text += diagnosticLine(name, d.fileLine, noteSeverityName(d.severity), d.text);
  }
  for (const auto& f : findings) text += formatFinding(name, f) + "\n";
  text += formatSummary(name, findings) + "\n";
  ctx.writeError(text);
  return !hasError(findings);
}

}  // namespace

int runCheck(const CheckRequest& request, CommandContext& ctx) {
  CheckChoice choice = chooseChecks(request.disable, request.enable);
  if (!choice.error.empty()) {
    std::string known;
    // The separator is left out while `known` is empty, so names a and b give "a, b".
    for (const auto& c : allChecks()) known += (known.empty() ? "" : ", ") + std::string(c.name);
    reportError(ctx, choice.error + "; the checks are " + known);
    return kExitUsage;
  }
  bool clean = true;
  // checkOne stands to the left of &&, so it still runs after an earlier program has failed; with
  // the operands swapped, the first failure would skip all later programs.
  for (const auto& input : request.inputs)
    clean = checkOne(input, request, choice.checks, ctx) && clean;
  return clean ? kExitOk : kExitFailure;
}

void addCheckCommand(CLI::App& app, CommandContext& ctx) {
  // Parsing happens after this function has returned, and the options write straight into the
  // request's fields. The copy of the pointer held by the callback keeps them alive until then.
  auto request = std::make_shared<CheckRequest>();
  CLI::App* sub = app.add_subcommand("check", "Report the faults of each program");
  // Without allow_extra_args(false) the list option would also swallow the program names after it.
  // As it is, "--disable a,b PROG.BAS" gives two checks and one input.
  sub->add_option("--disable", request->disable, "Checks not to run")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->option_text("NAME,...");
  sub->add_option("--enable", request->enable,
                  "Checks to run as well (used-once is off unless enabled)")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->option_text("NAME,...");
  addUnnumberedFlag(*sub, request->unnumbered);
  sub->add_option("programs", request->inputs,
                  "BASIC programs, saved as text, tokenised or protected, or - for standard input")
      ->required()
      ->option_text("PROG.BAS...");
  std::string names;
  for (const auto& c : allChecks()) {
    names += "\n  " + std::string(c.name) + " (" + std::string(severityName(c.severity)) +
             (c.byDefault ? "" : ", off by default") + ")";
  }
  sub->footer("Checks:" + names +
              "\nExit status: 0 no error found, 1 an error found or a program not checked, "
              "2 usage.");
  // The callback runs during parsing and only stores the work, which runCommandLine starts once
  // parsing has succeeded. `ctx` is held by reference and must outlive both.
  sub->callback(
      [request, &ctx] { ctx.action = [request, &ctx] { return runCheck(*request, ctx); }; });
}

}  // namespace korva
