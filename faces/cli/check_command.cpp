/*
 * Implements the check command: it loads each program, runs the chosen checks and reports the
 * findings as text, JSON or SARIF. addCheckCommand binds the options to a shared request and
 * leaves an action in the context; runCheck sorts out --explain and bad usage, and checkAll does
 * the work. Each program becomes a ProgramResult, from which the text, the single document and the
 * exit status are all made. A program that fails to load keeps its place in the results, so the
 * others are still checked.
 */
#include "faces/cli/check_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "checks/check_registry.h"
#include "checks/finding_display.h"
#include "checks/findings_output.h"
#include "faces/cli/command_line.h"
#include "faces/cli/common_options.h"
#include "faces/cli/output_target.h"
#include "faces/cli/stderr_observer.h"
#include "model/load_program.h"
#include "platform/devices/versions.h"

namespace korva {

namespace {

// documentOf treats whatever is not "json" as SARIF, so a further format here needs a branch
// there.
const std::vector<std::string> kCheckFormats = {"text", "json", "sarif"};
const std::vector<std::string> kColourWhens = {"auto", "always", "never"};

std::vector<std::string> severityNames() {
  std::vector<std::string> out;
  for (Severity s : {Severity::Error, Severity::Warning, Severity::Note}) {
    out.emplace_back(severityName(s));
  }
  return out;
}

struct ProgramResult {
  CheckedProgram program;
  std::string notes;  // what the loading noticed, in the compiler form
};

// What the loading noticed (blank lines, a byte-order mark, a long line),
// as lines of the text form; a long line is long-line's finding when that
// check runs.
std::string loadNotes(const ProgramModel& model, const std::vector<const CheckInfo*>& checks) {
  const bool longLineChecked = std::any_of(
      checks.begin(), checks.end(), [](const CheckInfo* c) { return c->name == "long-line"; });
  std::string text;
  for (const auto& d : model.diagnostics) {
    if (d.kind == LoadNoteKind::LongLine && longLineChecked) continue;
    text += diagnosticLine(model.programName, d.fileLine, noteSeverityName(d.severity), d.text);
  }
  return text;
}

// The program read and checked; a program that cannot be read, or whose
// processing stopped, is told on standard error and not checked.
ProgramResult checkOne(const std::string& input, const CheckRequest& request,
                       const std::vector<const CheckInfo*>& checks, CommandContext& ctx) {
  ProgramResult result;
  // Set before loading, so that a program that cannot be read still has a name in the results.
  result.program.name = input;
  ProgramModel model;
  try {
    model = loadProgram(input, {.unnumbered = request.unnumbered});
  } catch (const LoadError& e) {
    reportError(ctx, e.what());
    result.program.checked = false;
    result.program.failure = e.what();
    return result;
  }
  const std::string& name = model.programName;
  result.program.name = name;
  if (model.stop) {
    // What came before the stop is not the whole program: no check would
    // be sure, so none is run.
    ctx.writeError(name + ":" + std::to_string(model.stop->fileLine) +
                   ": error: " + model.stop->message + "\n" + name + ": not checked\n");
    result.program.checked = false;
    result.program.failure =
        "line " + std::to_string(model.stop->fileLine) + ": " + model.stop->message;
    return result;
  }
  // The checks need the complete model, so they run before its lines are moved out below.
  result.program.findings = runChecks(model, checks);
  // Quiet drops only the notes of the loading; findings are still shown.
  if (!request.quiet) result.notes = loadNotes(model, checks);
  result.program.charset = model.charset;
  result.program.lines = std::move(model.lines);
  return result;
}

// Puts the loading notes first, then the findings, then the summary line of this program.
std::string textOf(const ProgramResult& r, const CheckDisplay& display) {
  std::string text = r.notes;
  DisplayStyle style{display.colour, display.caret};
  for (const auto& f : r.program.findings) {
    text += displayFinding(r.program.name, f, r.program.lines, r.program.charset, style);
  }
  return text + formatSummary(r.program.name, r.program.findings) + "\n";
}

// "3 programs: 2 errors, 1 warning, 0 notes", with the programs not checked.
std::string totalLine(const std::vector<ProgramResult>& results) {
  // The findings of all programs are joined so that formatSummary can count them as if they were
  // one program's. With one of three unread, the line begins "3 programs (1 not checked)".
  std::vector<ReportedFinding> all;
  size_t unchecked = 0;
  for (const auto& r : results) {
    all.insert(all.end(), r.program.findings.begin(), r.program.findings.end());
    if (!r.program.checked) ++unchecked;
  }
  std::string programs = std::to_string(results.size()) + " programs";
  if (unchecked > 0) programs += " (" + std::to_string(unchecked) + " not checked)";
  return formatSummary(programs, all) + "\n";
}

// Programs that were not checked go into the document too, with their failure text; the loading
// notes are not passed on.
std::string documentOf(const std::string& format, const std::vector<ProgramResult>& results) {
  std::vector<CheckedProgram> programs;
  for (const auto& r : results) programs.push_back(r.program);
  return format == "json" ? checkJson(programs) : checkSarif(programs, kToolVersion);
}

// An unchecked program outranks findings: with an error in the first program and a second that
// cannot be read, the result is kExitUsage, because the answer is incomplete.
int statusOf(const std::vector<ProgramResult>& results, Severity failOn) {
  int status = kExitOk;
  for (const auto& r : results) {
    if (!r.program.checked) return kExitUsage;
    if (hasFindingAtOrAbove(r.program.findings, failOn)) status = kExitFailure;
  }
  return status;
}

std::string knownChecks() {
  std::string known;
  for (const auto& c : allChecks()) known += (known.empty() ? "" : ", ") + std::string(c.name);
  return known;
}

// A reader that closes the pipe early still counts as success; any other output error gives the
// usage status.
int explain(const std::string& name, CommandContext& ctx) {
  const CheckInfo* check = findCheck(name);
  if (!check) {
    reportError(ctx, "unknown check '" + name + "'; the checks are " + knownChecks());
    return kExitUsage;
  }
  try {
    auto out = openOutput("");
    out->write(explainCheck(*check));
    out->finish();
  } catch (const ClosedPipe&) {
  } catch (const OutputError& e) {
    reportError(ctx, e.what());
    return kExitUsage;
  }
  return kExitOk;
}

int checkAll(const CheckRequest& request, const std::vector<const CheckInfo*>& checks,
             CommandContext& ctx) {
  // Colour and caret are settled once, before the first program, so all of them are shown alike.
  CheckDisplay display =
      checkDisplay(request, ::isatty(STDOUT_FILENO) == 1, std::getenv("NO_COLOR"));
  std::unique_ptr<ByteOutput> out = openOutput("");
  std::vector<ProgramResult> results;
  try {
    for (const auto& input : request.inputs) {
      results.push_back(checkOne(input, request, checks, ctx));
      // The text of each program is written as soon as it is checked.
      if (request.format == "text" && results.back().program.checked) {
        out->write(textOf(results.back(), display));
        out->finish();
      }
    }
    // JSON and SARIF are one document for all programs, so they wait until the last is checked. In
    // text, a total is added only for two programs or more, as a single one already has its
    // summary.
    if (request.format != "text") {
      out->write(documentOf(request.format, results));
    } else if (results.size() > 1) {
      out->write(totalLine(results));
    }
    out->finish();
  } catch (const ClosedPipe&) {
    // The reader has what it wanted (`| head`).
  } catch (const OutputError& e) {
    reportError(ctx, e.what());
    return kExitUsage;
  }
  // After a closed pipe the loop has ended early, so the status speaks only for the programs
  // checked until then. The dereference relies on --fail-on having been limited to the names from
  // severityNames; a request filled in by other means must hold a valid one as well.
  return statusOf(results, *parseSeverity(request.failOn));
}

}  // namespace

CheckDisplay checkDisplay(const CheckRequest& request, bool outputIsTerminal, const char* noColor) {
  // An empty NO_COLOR counts as not set.
  bool noColorSet = noColor != nullptr && *noColor != '\0';
  CheckDisplay d;
  // "always" wins over both NO_COLOR and a redirected output. With "never" neither side holds, so
  // colour is off.
  d.colour =
      request.color == "always" || (request.color == "auto" && outputIsTerminal && !noColorSet);
  // The caret does not depend on colour: text sent to a file has none even with --color always.
  d.caret = outputIsTerminal && !request.noCaret && request.format == "text";
  return d;
}

// The explanation comes first, so --explain works without a program and ignores any that are
// named. The choice of checks is settled before a program is read, so a wrong check name stops the
// command without partial output.
int runCheck(const CheckRequest& request, CommandContext& ctx) {
  if (!request.explain.empty()) return explain(request.explain, ctx);
  if (request.inputs.empty()) {
    reportError(ctx, "check: name the programs to check (or --explain NAME)");
    return kExitUsage;
  }
  CheckChoice choice = chooseChecks(request.disable, request.enable);
  if (!choice.error.empty()) {
    reportError(ctx, choice.error + "; the checks are " + knownChecks() + ", or all");
    return kExitUsage;
  }
  return checkAll(request, choice.checks, ctx);
}

void addCheckCommand(CLI::App& app, CommandContext& ctx) {
  // The options write into this object while the command line is parsed, and the action reads it
  // later, after this function has returned. The lambdas hold a share of it to keep it alive; ctx
  // is held by reference and must outlive them.
  auto request = std::make_shared<CheckRequest>();
  CLI::App* sub = app.add_subcommand("check", "Report the faults of each program");
  // Names are split at commas, and each --disable takes one argument only. Without that limit, the
  // list would also swallow the program names that follow it.
  sub->add_option("--disable", request->disable, "Checks not to run (all: every check)")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->option_text("NAME,...");
  sub->add_option("--enable", request->enable,
                  "Checks to run as well (all: every check, the notes too)")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->option_text("NAME,...");
  sub->add_option("--format", request->format,
                  "text (the compiler form), json (korvatex-check) or sarif (SARIF 2.1.0)")
      ->check(CLI::IsMember(kCheckFormats))
      ->option_text("FORMAT");
  // The allowed names come from severityName itself, which keeps the option in step with the
  // levels that the findings show.
  sub->add_option("--fail-on", request->failOn,
                  "Status 1 for findings at this level or above: error (default), warning, note")
      ->check(CLI::IsMember(severityNames()))
      ->option_text("LEVEL");
  sub->add_option("--color", request->color,
                  "Colour the text: auto (on a terminal, unless NO_COLOR is set), always, never")
      ->check(CLI::IsMember(kColourWhens))
      ->option_text("WHEN");
  sub->add_flag("--no-caret", request->noCaret,
                "On a terminal, leave out the source line and caret under each finding");
  sub->add_option("--explain", request->explain,
                  "Show what a check finds, with a wrong and a right example, and check nothing")
      ->option_text("NAME");
  addUnnumberedFlag(*sub, request->unnumbered);
  addQuietFlag(*sub, request->quiet);
  sub->add_option("programs", request->inputs,
                  "BASIC programs, saved as text, tokenised or protected, or - for standard input")
      ->option_text("PROG.BAS...");
  // The help lists the checks from the registry, so a new check appears here without a change.
  std::string names;
  for (const auto& c : allChecks()) {
    names += "\n  " + std::string(c.name) + " (" + std::string(severityName(c.severity)) +
             (c.byDefault ? "" : ", off by default") + "): " + std::string(checkHelp(c).summary);
  }
  sub->footer("Checks:" + names +
              "\nExit status: 0 no finding at or above the --fail-on level, 1 such findings, "
              "2 usage, or a program that could not be read or checked.");
  // Parsing only stores the action; nothing is loaded or checked until the holder of ctx runs it.
  sub->callback(
      [request, &ctx] { ctx.action = [request, &ctx] { return runCheck(*request, ctx); }; });
}

}  // namespace korva
