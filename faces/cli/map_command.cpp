/*
 * Reads a set of programs as one map, checks it and writes it in the requested format. runMap
 * reads the map and turns failures into messages and an exit status. mapOutputs runs the checks,
 * refuses an output that would replace a program, then writes either one file or a folder of
 * pages. The findings also go to standard error, unless the text map has already put them on
 * standard output.
 */
#include "faces/cli/map_command.h"

#include <filesystem>
#include <memory>

#include "faces/cli/command_output.h"
#include "faces/cli/common_options.h"
#include "export/svg_render.h"
#include "map/map_checks.h"
#include "map/map_dot.h"
#include "map/map_html.h"
#include "map/map_json.h"
#include "map/map_reader.h"
#include "map/map_text.h"

namespace korva {

namespace {

// The names --format accepts. A name added here also needs a branch in single or mapOutputs, or it
// is written as text.
const std::vector<std::string> kMapFormats = {"text", "json", "dot", "svg", "html"};

std::vector<std::string> programPaths(const FolderMap& map) {
  std::vector<std::string> paths;
  for (const MapProgram& p : map.programs) paths.push_back(p.path);
  return paths;
}

// A program that could not be read stays in the map with its error, so the others are still
// mapped. mapOutputs later turns such an error into the exit status.
void reportUnread(const FolderMap& map, CommandContext& ctx) {
  for (const MapProgram& p : map.programs)
    if (!p.error.empty()) reportError(ctx, p.error);
}

// The summary line follows even when there are no findings, so the result is never empty.
std::string findingsText(const FolderMap& map, const std::vector<MapFinding>& findings) {
  std::string text;
  for (const MapFinding& f : findings) text += formatMapFinding(map, f) + "\n";
  return text + formatMapSummary(findings) + "\n";
}

// Gives the whole output as one string. Text is the fallback; html does not come here, since
// mapOutputs sends it to writePages.
std::string single(const MapRequest& request, const FolderMap& map,
                   const std::vector<MapFinding>& findings) {
  if (request.format == "json") return mapJson(map, findings);
  if (request.format == "dot") return mapDot(map);
  if (request.format == "svg") return renderSvg(mapDot(map));
  return mapText(map, findings);
}

// finish() is the step that puts a file in place; an exception before it leaves an existing file
// as it was.
void writeFile(const std::string& path, const std::string& bytes, CommandContext& ctx) {
  std::unique_ptr<ByteOutput> out = openCommandOutput(path, ctx);
  out->write(bytes);
  out->finish();
}

// The folder of pages: the index with the picture, one page per program.
void writePages(const MapRequest& request, const FolderMap& map,
                const std::vector<MapFinding>& findings, CommandContext& ctx) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The error code is not examined: what counts is whether the folder is there afterwards, so one
  // that existed before is accepted.
  fs::create_directories(request.output, error);
  if (!fs::is_directory(request.output))
    throw OutputError(request.output + ": cannot make the folder of pages");
  MapDotOptions options;
  // The links in the picture use mapPageName, as do the file names written below; the two must
  // agree or the links lead nowhere.
  options.programPage = [&map](size_t p) { return mapPageName(map, p); };
  std::string svg, note;
  // Without Graphviz the pages are still written, with a note handed to the index in place of the
  // picture. A GraphvizFailed is not caught here and ends the run in runMap before a page is
  // written.
  try {
    svg = renderSvg(mapDot(map, options));
  } catch (const GraphvizMissing& e) {
    note = std::string("No picture of the map: ") + e.what();
  }
  writeFile((fs::path(request.output) / kMapIndexPage).string(),
            mapIndexPage(map, findings, svg, note), ctx);
  for (size_t p = 0; p < map.programs.size(); ++p) {
    std::string page = mapProgramPage(map, p);
    // A program with an empty page gets no file.
    if (!page.empty())
      writeFile((fs::path(request.output) / mapPageName(map, p)).string(), page, ctx);
  }
}

int mapOutputs(const MapRequest& request, const FolderMap& map, CommandContext& ctx) {
  std::vector<MapFinding> findings = runMapChecks(map);
  // Compared with the paths in the map, not with the arguments, because an argument may be a
  // folder whose programs are known only after reading.
  if (auto refused = outputReplacingProgram(request.output, programPaths(map))) {
    reportError(ctx, *refused);
    return kExitFailure;
  }
  if (request.format == "html") {
    writePages(request, map, findings, ctx);
  } else {
    // single finishes its string before writeFile opens the output, so a failed SVG rendering
    // leaves the target untouched.
    writeFile(request.output, single(request, map, findings), ctx);
  }
  // The text on standard output holds the findings already.
  if (!(request.format == "text" && isStandardOutput(request.output)))
    ctx.writeError(findingsText(map, findings));
  // An unread program makes the run fail even when the checks themselves found no error.
  bool unread = false;
  for (const MapProgram& p : map.programs) unread = unread || !p.error.empty();
  return mapHasError(findings) || unread ? kExitFailure : kExitOk;
}

}  // namespace

int runMap(const MapRequest& request, CommandContext& ctx) {
  // Tested before the programs are read, as many files cannot go to one stream.
  if (request.format == "html" && isStandardOutput(request.output)) {
    reportError(ctx, "the html map is a folder of pages: name it with -o DIR");
    return kExitUsage;
  }
  try {
    FolderMap map = readFolderMap(request.inputs, ctx.processors);
    reportUnread(map, ctx);
    return mapOutputs(request, map, ctx);
  } catch (const MapInputError& e) {
    reportError(ctx, e.what());
  } catch (const GraphvizMissing& e) {
    reportError(ctx, e.what());
  } catch (const GraphvizFailed& e) {
    reportError(ctx, std::string("the map's picture: ") + e.what());
  } catch (const OutputError& e) {
    reportError(ctx, e.what());
  } catch (const ClosedPipe&) {
    return kExitOk;
  }
  // The handlers that only report an error meet here.
  return kExitFailure;
}

void addMapCommand(CLI::App& app, CommandContext& ctx) {
  // The option bindings and the stored action outlive this function, so the request is held by
  // shared pointer.
  auto request = std::make_shared<MapRequest>();
  CLI::App* sub = app.add_subcommand(
      "map",
      "Map a folder of programs: which starts which, what they pass, which files they share");
  sub->add_option("--format", request->format, "text (default), json, dot, svg or html")
      ->check(CLI::IsMember(kMapFormats))
      ->option_text("FORMAT");
  addOutputOption(*sub, request->output, "The output file (for html, the folder of pages)");
  sub->add_option("programs", request->inputs,
                  "A folder, or BASIC programs saved as text, tokenised or protected")
      ->required()
      ->option_text("DIR|PROG.BAS...");
  // The help text takes its list from mapChecks(), so a new check appears in it without a change
  // here.
  std::string names;
  for (const CheckInfo& c : mapChecks())
    names += "\n  " + std::string(c.name) + " (" + std::string(severityName(c.severity)) + ")";
  sub->footer("Checks across the programs:" + names +
              "\nFindings go to standard error in the form of korvatex check (with the text "
              "format on standard output, into it).\n"
              "Exit status: 0 no error found, 1 an error found, a program not read or output "
              "failed, 2 usage.");
  sub->callback(
      [request, &ctx] { ctx.action = [request, &ctx] { return runMap(*request, ctx); }; });
}

}  // namespace korva
