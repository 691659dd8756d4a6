#include "faces/cli/export_command.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "checks/check_registry.h"
#include "checks/findings_output.h"
#include "engine/model/program_model.h"
#include "export/dot_export.h"
#include "export/etags_export.h"
#include "export/html_export.h"
#include "export/json_export.h"
#include "export/page_picture.h"
#include "export/svg_render.h"
#include "export/tags_export.h"
#include "faces/cli/command_output.h"
#include "faces/cli/common_options.h"
#include "faces/cli/output_target.h"
#include "faces/cli/program_input.h"
#include "faces/cli/same_file.h"
#include "faces/cli/stderr_observer.h"
#include "formats/xref/xref_facts.h"
#include "model/load_program.h"
#include "platform/devices/basic_error.h"

namespace korva {

namespace {

const std::vector<std::string> kFormats = {"json", "tags", "etags", "dot", "svg", "html"};

bool onePerProgram(const std::string& format) {
  return format == "svg" || format == "html";
}

// The models of the programs that could be read; messages for the others.
struct Models {
  std::vector<ProgramModel> models;
  std::vector<std::string> inputs;  // the path each model was read from
  bool failed = false;
};

void reportDiagnostics(CommandContext& ctx, const ProgramModel& m, bool quiet) {
  std::string text;
  for (const ModelDiagnostic& d : m.diagnostics) {
    if (!quiet) {
      text += diagnosticLine(m.programName, d.fileLine, noteSeverityName(d.severity), d.text);
    }
  }
  if (m.stop) text += diagnosticLine(m.programName, m.stop->fileLine, "error", m.stop->message);
  if (!text.empty()) ctx.writeError(text);
}

bool tagsFormat(const std::string& format) {
  return format == "tags" || format == "etags";
}

// A tags file addresses a program by its line in the file, which a
// tokenised or protected program does not have.
std::string noTagsMessage(const std::string& input, ProgramForm form) {
  return input + " is a " + programFormName(form) + " program, whose file has no lines for an " +
         "editor to jump to: no tags written for it (make them from its text: korvatex " +
         "detokenise " + input + " -o " + textNameFor(input) + ")";
}

Models buildModels(const ExportRequest& request, CommandContext& ctx) {
  Models out;
  for (const std::string& input : request.inputs) {
    try {
      ProgramModel m = loadProgram(input, {.unnumbered = request.unnumbered});
      if (tagsFormat(request.format) && m.form != ProgramForm::Text) {
        reportError(ctx, noTagsMessage(input, m.form));
        out.failed = true;
        continue;
      }
      reportDiagnostics(ctx, m, request.quiet);
      out.failed = out.failed || m.stop.has_value();
      out.models.push_back(std::move(m));
      out.inputs.push_back(input);
    } catch (const LoadError& e) {
      reportError(ctx, e.what());
      out.failed = true;
    }
  }
  return out;
}

// What the 1986 analysis (the processing behind the cross-reference
// file) says of the program, for the page: its diagnostics, and its stop.
// It reads the program again; a program from standard input has been read
// once already, so of it there is nothing.
std::vector<PageDiagnostic> analysisDiagnostics(const std::string& input, bool unnumbered) {
  std::vector<PageDiagnostic> out;
  if (input == kStandardInput) return out;
  try {
    ProgramInput in = openProgram(input);
    ProcessingOptions options;
    options.unnumbered = unnumbered;
    options.sourceName = input.substr(input.rfind('/') + 1);
    EngineModel engine = buildProgramModel(*in.reader, options, in.name);
    for (const EngineDiagnostic& d : engine.diagnostics) out.push_back({d.fileLine, d.text, false});
    if (engine.stop) out.push_back({engine.stop->fileLine, engine.stop->message, true});
  } catch (const InputError&) {
  } catch (const BasicError&) {
  }
  return out;
}

// What `korvatex check` tells of the program, for the page: the notes of
// the reading, then the findings of the checks it runs by default, by
// line and column. No check is run on a stopped program, as check runs
// none: what came before the stop is not the whole program.
std::vector<PageFinding> pageFindings(const ProgramModel& model) {
  std::vector<PageFinding> out = readingNotes(model);
  if (model.stop) return out;
  for (const ReportedFinding& f : runChecks(model, chooseChecks({}, {}).checks)) {
    out.push_back({f.finding.fileLine, f.finding.column, std::string(f.check->name),
                   std::string(severityName(f.check->severity)), f.finding.text});
  }
  std::stable_sort(out.begin(), out.end(), [](const PageFinding& a, const PageFinding& b) {
    return std::pair(a.fileLine, a.column) < std::pair(b.fileLine, b.column);
  });
  return out;
}

// Editors read the file names of a tags file relative to the directory the
// tags file is in; the names as given are relative to the current one. The
// directories are compared as they really are (symbolic links followed,
// the output's own too), as the system resolves "DIR/../A.BAS".
std::vector<ProgramModel> namedFromOutput(const std::vector<ProgramModel>& models,
                                          const std::string& output) {
  namespace fs = std::filesystem;
  std::vector<ProgramModel> renamed = models;
  if (isStandardOutput(output)) return renamed;
  std::error_code error;
  fs::path base = fs::weakly_canonical(fs::absolute(followLinks(output)), error).parent_path();
  if (error || base == fs::current_path(error)) return renamed;
  for (ProgramModel& m : renamed) {
    if (m.programName == kStandardInput || fs::path(m.programName).is_absolute()) continue;
    fs::path program(m.programName);
    fs::path directory = fs::weakly_canonical(fs::absolute(program, error).parent_path(), error);
    fs::path relative = (directory / program.filename()).lexically_proximate(base);
    if (!error && !relative.empty()) m.programName = relative.string();
  }
  return renamed;
}

// The graph's options: a picture (svg) is drawn for a reader, with a
// title, a legend and the flow by routine.
DotOptions graphOptions(const ExportRequest& request, bool picture) {
  DotOptions options;
  options.calls = request.calls;
  options.dressed = picture;
  options.linkTo = request.linkTo;
  options.routine = request.routine;
  return options;
}

// The whole text of a format that puts every program in one output.
std::string combined(const ExportRequest& request, const std::vector<ProgramModel>& models) {
  if (request.format == "json") {
    std::vector<std::vector<ExportedFinding>> findings;
    for (const ProgramModel& m : models) findings.push_back(defaultFindings(m));
    return jsonExport(models, findings);
  }
  if (request.format == "tags") return tagsExport(namedFromOutput(models, request.output));
  if (request.format == "etags") return etagsExport(namedFromOutput(models, request.output));
  return dotExport(models, graphOptions(request, false));
}

std::string single(const ExportRequest& request, const ProgramModel& m, const std::string& input) {
  if (request.format == "html") {
    HtmlPageInput page;
    page.findings = pageFindings(m);
    page.diagnostics = analysisDiagnostics(input, request.unnumbered);
    page.reading.unnumbered = request.unnumbered;
    return htmlPage(m, pagePicture(m), page);
  }
  return renderSvg(dotGraph(m, graphOptions(request, true)));
}

// The one output of every program (or of the one program of svg and
// html), opened before the programs are read: an output that cannot be
// written is told before any work, and an interruption while a program is
// still coming in leaves no temporary file.
int exportToOne(const ExportRequest& request, CommandContext& ctx) {
  std::unique_ptr<ByteOutput> out = openCommandOutput(request.output, ctx);
  Models built = buildModels(request, ctx);
  if (built.models.empty()) return kExitFailure;
  try {
    out->write(onePerProgram(request.format)
                   ? single(request, built.models.front(), built.inputs.front())
                   : combined(request, built.models));
  } catch (const GraphvizFailed& e) {
    reportError(ctx, built.models.front().programName + ": " + e.what());
    return kExitFailure;
  } catch (const GraphTooLarge& e) {
    reportError(ctx, e.what());
    return kExitFailure;
  }
  out->finish();
  return built.failed ? kExitFailure : kExitOk;
}

// A page or picture beside each of several programs; one that cannot be
// made or written is told and the others go on, with a count at the end.
int exportBeside(const ExportRequest& request, CommandContext& ctx) {
  Models built = buildModels(request, ctx);
  size_t written = 0;
  for (size_t i = 0; i < built.models.size(); ++i) {
    const ProgramModel& m = built.models[i];
    try {
      std::string text = single(request, m, built.inputs[i]);
      std::unique_ptr<ByteOutput> out =
          openCommandOutput(exportPathFor(m.programName, "." + request.format), ctx);
      out->write(text);
      out->finish();
      ++written;
    } catch (const GraphvizFailed& e) {
      reportError(ctx, m.programName + ": " + e.what());
    } catch (const GraphTooLarge& e) {
      reportError(ctx, e.what());
    } catch (const OutputError& e) {
      reportError(ctx, e.what());
    }
  }
  size_t notWritten = request.inputs.size() - written;
  if (notWritten > 0) {
    ctx.writeError(std::to_string(written) + " written, " + std::to_string(notWritten) +
                   " not written\n");
  }
  return built.failed || notWritten > 0 ? kExitFailure : kExitOk;
}

bool besidePrograms(const ExportRequest& request) {
  return request.inputs.size() > 1 && onePerProgram(request.format);
}

// A command line that names no sound output: told with status 2.
std::string usageRefusal(const ExportRequest& request) {
  if (onePerProgram(request.format) && request.inputs.size() == 1 &&
      request.inputs.front() == kStandardInput && request.output.empty()) {
    return "a program from standard input has no place beside it for its " + request.format +
           " output; name one with -o (-o - for standard output)";
  }
  if (!besidePrograms(request)) return {};
  if (!request.output.empty()) {
    return "-o names the " + request.format +
           " output of one program; with several, each is written beside its program";
  }
  for (const std::string& input : request.inputs) {
    if (input == kStandardInput) {
      return "a program from standard input has no place beside it for its " + request.format +
             " output; give it alone, with -o";
    }
  }
  return {};
}

// An output that would replace one of the programs.
std::optional<std::string> replacedProgram(const ExportRequest& request) {
  FileSet programs;
  for (const std::string& input : request.inputs) programs.add(input, input);
  if (!besidePrograms(request)) return outputReplacingProgram(request.output, programs);
  for (const std::string& input : request.inputs) {
    std::string target = exportPathFor(input, "." + request.format);
    if (auto refused = outputReplacingProgram(target, programs)) return refused;
  }
  return std::nullopt;
}

}  // namespace

std::string exportPathFor(const std::string& input, const std::string& extension) {
  size_t base = input.rfind('/') + 1;  // npos + 1 == 0
  size_t dot = input.rfind('.');
  if (dot == std::string::npos || dot <= base) return input + extension;
  return input.substr(0, dot) + extension;
}

std::string defaultExportOutput(const ExportRequest& request) {
  if (request.format == "tags") return "tags";
  if (request.format == "etags") return "TAGS";
  if (!onePerProgram(request.format)) return kStandardInput;
  if (request.inputs.size() != 1 || request.inputs.front() == kStandardInput) return {};
  return exportPathFor(request.inputs.front(), "." + request.format);
}

int runExport(const ExportRequest& asked, CommandContext& ctx) {
  if (std::string refused = usageRefusal(asked); !refused.empty()) {
    reportError(ctx, refused);
    return kExitUsage;
  }
  ExportRequest request = asked;
  if (request.output.empty() && !besidePrograms(request)) {
    request.output = defaultExportOutput(request);
  }
  if (auto refused = replacedProgram(request)) {
    reportError(ctx, *refused);
    return kExitFailure;
  }
  try {
    return besidePrograms(request) ? exportBeside(request, ctx) : exportToOne(request, ctx);
  } catch (const GraphvizMissing& e) {
    reportError(ctx, e.what());
  } catch (const OutputError& e) {
    reportError(ctx, e.what());
  } catch (const std::invalid_argument& e) {
    reportError(ctx, e.what());
  } catch (const ClosedPipe&) {
    return kExitOk;
  }
  return kExitFailure;
}

void addExportCommand(CLI::App& app, CommandContext& ctx) {
  auto request = std::make_shared<ExportRequest>();
  CLI::App* sub = app.add_subcommand(
      "export", "Write the program's facts as JSON, editor tags, a flow graph or a web page");
  std::string formats;
  for (const std::string& f : kFormats) formats += (formats.empty() ? "" : "|") + f;
  sub->add_option("format", request->format, "json, tags, etags, dot, svg or html")
      ->required()
      ->check(CLI::IsMember(kFormats))
      ->option_text(formats);
  addOutputOption(*sub, request->output, "The output file, - for standard output",
                  "tags and TAGS in the current directory, PROG.html and PROG.svg beside the "
                  "program, else standard output");
  addUnnumberedFlag(*sub, request->unnumbered);
  CLI::Option* calls =
      sub->add_flag("--calls", request->calls, "dot and svg: only the subroutine graph");
  sub->add_option("--link-to", request->linkTo,
                  "dot and svg: the nodes link to the lines of this page (PROG.html#L1000)")
      ->option_text("PAGE");
  sub->add_option("--routine", request->routine,
                  "dot and svg: only the flow of the routine that starts at statement N")
      ->check(CLI::Range(0L, kMaxStatementNumber))
      ->excludes(calls)
      ->option_text("N");
  addQuietFlag(*sub, request->quiet);
  sub->add_option("programs", request->inputs,
                  "BASIC programs, saved as text, tokenised or protected, or - for standard input")
      ->required()
      ->option_text("PROG.BAS...");
  sub->footer(
      "Several programs go into one json, tags, etags or dot output; svg and html write one "
      "file beside each program (PROG.svg, PROG.html), also for one program without -o.\n"
      "Exit status: 0 all exported, 1 a program stopped or was not read, an output would "
      "replace a program, Graphviz failed or output failed, 2 usage.");
  sub->callback(
      [request, &ctx] { ctx.action = [request, &ctx] { return runExport(*request, ctx); }; });
}

}  // namespace korva
