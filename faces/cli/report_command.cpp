/*
 * Runs the report command: turns the input into a set of cross-reference records, validates them
 * and prints them as pages. The records come from a cross-reference file on disk or from a BASIC
 * program processed into memory, and from there on both take the same path through runReport.
 * Parsing the command line only stores an action in the context; the work starts when that action
 * is called. Failures travel up to runReport as exceptions, and it turns them into a message and
 * an exit status.
 */
#include "faces/cli/report_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/analysis/process_program.h"
#include "engine/model/memory_record_file.h"
#include "faces/cli/command_output.h"
#include "faces/cli/common_options.h"
#include "faces/cli/output_printer.h"
#include "faces/cli/process_command.h"
#include "faces/cli/processing_clock.h"
#include "faces/cli/program_input.h"
#include "faces/cli/program_kind.h"
#include "faces/cli/stderr_observer.h"
#include "platform/devices/basic_error.h"
#include "platform/devices/real_disk.h"
#include "formats/xref/xref_reader.h"
#include "formats/xref/xref_validator.h"
#include "report/report_pages.h"
#include "report/report_sections.h"

namespace korva {

namespace {

// Carries a message ready for standard error. An empty one means the cause has already been told,
// so the first handler in runReport prints nothing more.
struct ReportFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::unique_ptr<RecordFile> openXrefFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw ReportFailure(cannotOpenMessage(path, errno));
  struct stat st {};
  // On Linux a directory opens for reading without an error, so the kind of file has to be asked
  // for separately.
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw ReportFailure(path + ": is not a cross-reference file but a directory or device");
  }
  return makeDescriptorRecordFile(fd, true);
}

// The observer's text is written on both ways out. After a stop it holds the stop itself and,
// unless quiet, the warnings before it, so the failure thrown then needs no message of its own.
std::unique_ptr<RecordFile> processInMemory(const ReportRequest& request, CommandContext& ctx) {
  ProgramInput in = openProgram(request.input);
  ProcessingOptions options =
      processingOptions(request.level, request.unnumbered, request.clock, ctx);
  options.sourceName = headerSourceName(request.input == kStandardInput ? "" : request.input);
  auto records = std::make_unique<MemoryRecordFile>();
  StderrObserver observer(in.name, request.quiet);
  try {
    processProgram(*in.reader, *records, options, observer);
  } catch (const FatalStop& stop) {
    observer.stopped(stop);
    ctx.writeError(observer.text());
    throw ReportFailure("");
  }
  ctx.writeError(observer.text());
  return records;
}

// The file has been validated.
void renderReport(RecordFile& file, const std::string& name, const ReportOmissions& omit,
                  Printer& printer) {
  // A format error met while printing is rethrown with the input's name, so that runReport can
  // tell it like its other failures.
  try {
    XrefReader reader(file);
    ReportPages pages(printer, headingFromHeader(reader.header()));
    pages.openDevices();
    produceReportSections(reader, pages, omit);
  } catch (const XrefFormatError& e) {
    throw ReportFailure(name + ": cannot be reported: " + e.what());
  }
}

}  // namespace

bool isXrefName(const std::string& path) {
  // Without this the subtraction below would wrap for a name as short as A.B, and substr would
  // throw.
  if (path.size() < 4) return false;
  std::string ending = path.substr(path.size() - 4);
  for (char& c : ending) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ending == ".REF";
}

// Takes the letters in either case and any order, repeats included: "vSs" sets statements and
// variables. Another letter changes nothing here; the check on --omit is what refuses it.
ReportOmissions reportOmissions(const std::string& omit) {
  ReportOmissions o;
  for (char c : omit) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'S':
        o.statements = true;
        break;
      case 'R':
        o.reservedWords = true;
        break;
      case 'V':
        o.variables = true;
        break;
      case 'I':
        o.ioItems = true;
        break;
    }
  }
  return o;
}

int runReport(const ReportRequest& request, CommandContext& ctx) {
  if (auto refused = outputReplacingProgram(request.output, {request.input})) {
    reportError(ctx, *refused);
    return kExitFailure;
  }
  // A cross-reference file under another name is reported as one.
  bool xref = isXrefName(request.input) || isCrossReferenceFile(request.input);
  // Only the program route is screened here. A file taken as a cross-reference by its name alone
  // is judged by the validation below.
  if (!xref) {
    if (auto refused = notAProgram(request.input)) {
      reportError(ctx, *refused);
      return kExitFailure;
    }
  }
  std::unique_ptr<RecordFile> file;
  try {
    file = xref ? openXrefFile(request.input) : processInMemory(request, ctx);
    // Validated before the output is opened: a damaged file leaves no output.
    XrefValidation validation = validateXrefFile(*file);
    if (!validation.valid) {
      throw ReportFailure(request.input + ": cannot be reported: " + validation.fault);
    }
  } catch (const ReportFailure& e) {
    if (e.what()[0] != '\0') reportError(ctx, e.what());
    return kExitFailure;
  } catch (const InputError& e) {
    reportError(ctx, e.what());
    return kExitFailure;
  } catch (const ClockError& e) {
    // Ends with the usage status, where the other handlers here end with failure.
    reportError(ctx, e.what());
    return kExitUsage;
  } catch (const BasicError& e) {
    reportError(ctx, request.input + ": " + e.what());
    return kExitFailure;
  }
  ReportOmissions omit = reportOmissions(request.omit);
  try {
    PaperForm form{request.crlf,
                   paperInUtf8(request.charset, request.output, ctx.outputIsUtf8Terminal)};
    return printToOutput(request.output, form, ctx, [&](Printer& printer) {
      renderReport(*file, request.input, omit, printer);
    });
  } catch (const ReportFailure& e) {
    reportError(ctx, e.what());
  } catch (const BasicError& e) {
    reportError(ctx, request.input + ": " + e.what());
  }
  return kExitFailure;
}

void addReportCommand(CLI::App& app, CommandContext& ctx) {
  // Shared because the options write into it during parsing and the action reads it later, when
  // this function has long returned; the callback's copy keeps it alive.
  auto request = std::make_shared<ReportRequest>();
  CLI::App* sub =
      app.add_subcommand("report", "Write the cross-reference report as the printer receives it");
  addOutputOption(*sub, request->output, "The report file");
  sub->add_option("--omit", request->omit,
                  "Sections left out: S statements, R reserved words, V variables, I input/output")
      ->option_text("SRVI")
      ->check([](const std::string& text) {
        // An empty string is how a CLI11 check accepts the value; any other text is the complaint
        // shown.
        return text.find_first_not_of("SRVIsrvi") == std::string::npos
                   ? std::string{}
                   : "takes the letters S, R, V and I";
      });
  addCrlfFlag(*sub, request->crlf);
  addCharsetOption(*sub, request->charset);
  addQuietFlag(*sub, request->quiet);
  addLevelOption(*sub, request->level);
  addUnnumberedFlag(*sub, request->unnumbered);
  addClockOption(*sub, request->clock);
  sub->add_option("input", request->input,
                  "A cross-reference file (.REF), a BASIC program, or - for a program on "
                  "standard input")
      ->required()
      ->option_text("FILE.REF|PROG.BAS|-");
  sub->footer(
      "A program is processed in memory first, saved as text, tokenised or protected; --level, "
      "--unnumbered and --clock apply to it only.\n"
      "Exit status: 0 reported, 1 the input stopped, was damaged or not read, or output "
      "failed, 2 usage.");
  sub->callback(
      [request, &ctx] { ctx.action = [request, &ctx] { return runReport(*request, ctx); }; });
}

}  // namespace korva
