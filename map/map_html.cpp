/*
 * Builds the HTML side of the map: an index page with the picture and three tables, and a page for
 * a single program with links to the programs it starts. Pages find each other through
 * mapPageName, so whoever writes them to disk must use the same names. Inside the pages, row ids
 * and line anchors are built from map positions and line numbers, and the links repeat those
 * forms. Text is appended to one string through small helpers that differ in how they treat its
 * character set: program text, file names, or text that is already Unicode.
 */
#include "map/map_html.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "export/export_text.h"
#include "export/page_picture.h"
#include "map/map_reader.h"
#include "map/map_text.h"
#include "model/load_program.h"

namespace korva {

namespace {

// The styles are carried inside the index page, which therefore needs no other file for its look.
// The class names bad, name and map are the ones the functions below write.
constexpr const char* kIndexStyle = R"(<style>
body { font-family: sans-serif; margin: 0 1.5em 2em; color: #111; background: #fff; }
h1 { font-size: 1.4em; } h2 { font-size: 1.15em; margin-top: 1.6em; }
a { color: #0645ad; text-decoration: none; } a:hover { text-decoration: underline; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid #ddd; padding: 0.15em 0.6em; text-align: left; vertical-align: top; }
td.name { font-family: monospace; white-space: pre; }
.bad { color: #c00; font-weight: bold; }
.map svg { max-width: 100%; height: auto; }
</style>
)";

// "#L1000" when the program has the line, else nothing.
std::string entryAnchor(const MapProgram& target, const std::optional<long>& line) {
  if (!line) return {};
  const std::vector<long>& lines = target.links.lineNumbers;
  return std::find(lines.begin(), lines.end(), *line) != lines.end() ? "#L" + std::to_string(*line)
                                                                     : "";
}

// The anchor of a line of the file in the program's page: its number's,
// when it is the first line with that number, else its place in the file.
std::string lineAnchor(const MapProgram& p, long fileLine) {
  const std::vector<LineFlow>& flow = p.links.flow;
  const size_t at = flowLineOf(p.links, fileLine);
  if (at < flow.size() && flow[at].fileLine == fileLine) {
    long number = flow[at].number;
    bool first = number >= 0 && std::none_of(flow.begin(), flow.begin() + static_cast<long>(at),
                                             [&](const LineFlow& f) { return f.number == number; });
    if (first) return "#L" + std::to_string(number);
  }
  return "#F" + std::to_string(fileLine);
}

// A program's text, by the character set of the program it comes from.
void text(std::string& out, const std::string& programText, TextCharset charset) {
  appendHtmlText(out, programText, charset);
}

// Our own text, with file names and finding texts already in Unicode.
void ours(std::string& out, const std::string& utf8) {
  appendHtmlText(out, utf8, TextCharset::Utf8);
}

// File names go through their own conversion, not the character set of a program, and serve both
// as visible text and inside href values.
void name(std::string& out, const std::string& fileName) {
  appendHtmlFileName(out, fileName);
}

// The anchor is appended before escaping, so the whole href value is treated alike. Without an
// anchor the link opens the page at its top.
void programLink(std::string& out, const FolderMap& map, size_t p, const std::string& anchor = {}) {
  out += "<a href=\"";
  name(out, mapPageName(map, p) + anchor);
  out += "\">";
  name(out, map.programs[p].name);
  out += "</a>";
}

// Lists the programs in map order, one row per index. Links are not stored by program, so the full
// list is scanned twice for a row: once for what the program starts and once for what starts it.
void programsTable(std::string& out, const FolderMap& map) {
  out +=
      "<section><h2 id=\"programs\">Programs</h2>\n<table>\n<tr><th>program</th><th>form</th>"
      "<th>starts</th><th>started by</th><th>files</th><th>COMMON</th></tr>\n";
  for (size_t p = 0; p < map.programs.size(); ++p) {
    const MapProgram& program = map.programs[p];
    out += "<tr id=\"P" + std::to_string(p) + "\"><td class=\"name\">";
    programLink(out, map, p);
    out += "</td><td>";
    // Any form other than text or tokenised is shown as protected, so a new form would need its
    // own case here.
    out += program.form == ProgramForm::Text        ? "text"
           : program.form == ProgramForm::Tokenised ? "tokenised"
                                                    : "protected";
    if (!program.error.empty()) {
      out += " <span class=\"bad\">";
      name(out, program.error);  // ours, naming the file
      out += "</span>";
    }
    out += "</td><td class=\"name\">";
    for (const MapLink& link : map.links) {
      if (link.from != p) continue;
      const ProgramStart& s = program.links.starts[link.start];
      text(out, startText(s, link.value) + " -> ", program.charset);
      // A start without a target in the map has no page to link to and shows the target text in
      // red instead.
      if (link.to) {
        programLink(out, map, *link.to, entryAnchor(map.programs[*link.to], s.entryLine));
      } else {
        out += "<span class=\"bad\">";
        text(out, targetText(map, link), program.charset);
        out += "</span>";
      }
      out += "\n";
    }
    out += "</td><td class=\"name\">";
    std::set<size_t> by;
    // An empty target never equals an index, so unresolved links drop out here. The set keeps a
    // program that starts this one several times down to one entry, in the order of its first
    // link.
    for (const MapLink& link : map.links)
      if (link.to == p && by.insert(link.from).second) {
        programLink(out, map, link.from);
        out += "\n";
      }
    out += "</td><td class=\"name\">";
    // Several statements may name the same file; it is listed once, where it is first met. The
    // anchor uses the file's index, which filesTable writes as the row id.
    std::set<size_t> files;
    for (const std::vector<size_t>& targets : program.fileTargets)
      for (size_t f : targets)
        if (files.insert(f).second) {
          out += "<a href=\"#D" + std::to_string(f) + "\">";
          text(out, map.files[f].key, map.files[f].charset);
          out += "</a>\n";
        }
    out += "</td><td class=\"name\">";
    for (const std::string& v : commonVariables(program.links))
      text(out, variableName(v) + " ", program.charset);
    out += "</td></tr>\n";
  }
  out += "</table></section>\n";
}

// Serves both columns of the files table. The kind of use is tested before the program is put in
// the set; the other way round, a program that first writes the file and later reads it would be
// lost from the readers.
void usersOf(std::string& out, const FolderMap& map, const MapFile& file, bool reading) {
  std::set<size_t> seen;
  for (const DataUse& d : file.uses) {
    const FileUse& use = map.programs[d.program].links.files[d.use];
    if ((reading ? usesRead(map.programs[d.program].links, use)
                 : usesWrite(map.programs[d.program].links, use)) &&
        seen.insert(d.program).second) {
      programLink(out, map, d.program);
      out += "\n";
    }
  }
}

void filesTable(std::string& out, const FolderMap& map) {
  out +=
      "<section><h2 id=\"files\">Data files</h2>\n<table>\n<tr><th>file</th><th>in the folder</th>"
      "<th>written by</th><th>read by</th></tr>\n";
  for (size_t f = 0; f < map.files.size(); ++f) {
    const MapFile& file = map.files[f];
    out += "<tr id=\"D" + std::to_string(f) + "\"><td class=\"name\">";
    text(out, file.key, file.charset);
    out += "</td><td>";
    // The kind of a file is looked at only when the file is present, since a file known just from
    // statements has no contents to judge.
    out +=
        file.present ? (file.kind == FolderFileKind::Image ? "yes, a memory image" : "yes") : "no";
    out += "</td><td class=\"name\">";
    usersOf(out, map, file, false);
    out += "</td><td class=\"name\">";
    usersOf(out, map, file, true);
    out += "</td></tr>\n";
  }
  out += "</table></section>\n";
}

// Each finding links to its line in the program's page. The words are those of formatMapFinding
// and formatMapSummary, so the page and other users of these two agree.
void findingsList(std::string& out, const FolderMap& map, const std::vector<MapFinding>& findings) {
  out += "<section><h2 id=\"findings\">Findings</h2>\n<ul>\n";
  for (const MapFinding& f : findings) {
    out += "<li><a href=\"";
    name(out, mapPageName(map, f.program) +
                  lineAnchor(map.programs[f.program], f.reported.finding.fileLine));
    out += "\">";
    ours(out, formatMapFinding(map, f));
    out += "</a></li>\n";
  }
  out += "</ul>\n<p>";
  ours(out, formatMapSummary(findings));
  out += "</p></section>\n";
}

// Binary mode keeps the bytes of tokenised programs as they are, with no change of line ends. A
// file that cannot be opened gives an empty string here and no error.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// With several folders the folder's place, counted from 1, goes in front, so that MENU.BAS in two
// folders gives 1-MENU.BAS.html and 2-MENU.BAS.html. Reordering the folders therefore renames the
// pages.
std::string mapPageName(const FolderMap& map, size_t program) {
  const MapProgram& p = map.programs[program];
  if (map.folders.size() <= 1) return p.name + ".html";
  for (size_t f = 0; f < map.folders.size(); ++f)
    if (map.folders[f] == p.folder) return std::to_string(f + 1) + "-" + p.name + ".html";
  return p.name + ".html";
}

// Starts without a program in the map give no link, so the result can be shorter than the list of
// starts.
std::vector<HtmlOutsideLink> mapOutsideLinks(const FolderMap& map, size_t program) {
  std::vector<HtmlOutsideLink> out;
  for (const MapLink& link : map.links) {
    if (link.from != program || !link.to) continue;
    const ProgramStart& s = map.programs[program].links.starts[link.start];
    const MapProgram& target = map.programs[*link.to];
    HtmlOutsideLink l;
    l.fileLine = s.place.fileLine;
    // Column and length cover the name as the statement writes it, quotes included: "PART" in
    // CHAIN "PART",100 has length 6.
    l.column = s.name.column;
    l.length = static_cast<long>(s.name.text.size());
    l.href = mapPageName(map, *link.to) + entryAnchor(target, s.entryLine);
    l.title = std::string(startVerbName(s.verb)) + " " + target.name +
              (s.entryLine ? ", line " + std::to_string(*s.entryLine) : "");
    out.push_back(std::move(l));
  }
  return out;
}

std::string mapIndexPage(const FolderMap& map, const std::vector<MapFinding>& findings,
                         const std::string& svg, const std::string& note) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  std::string title = "Map of";
  for (const std::string& f : map.folders) title += " " + fileNameText(f);
  name(out, title);
  out += "</title>\n";
  out += kIndexStyle;
  out += "</head>\n<body>\n<h1>";
  name(out, title);
  out +=
      "</h1>\n<p>" + std::to_string(map.programs.size()) + " programs, " +
      std::to_string(map.files.size()) + " data files, " + std::to_string(findings.size()) +
      " findings.</p>\n<nav><a href=\"#programs\">Programs</a> <a href=\"#files\">Data files</a> "
      "<a href=\"#findings\">Findings</a></nav>\n<section><h2 id=\"picture\">Map</h2>\n";
  // Graphviz puts an XML declaration and a doctype before the svg element, which have no place
  // inside an HTML body, so the text is cut to start at the element. It goes in as markup,
  // unescaped. When no element is found, the note is shown in its place.
  size_t start = svg.find("<svg");
  if (start != std::string::npos) {
    out += "<div class=\"map\">\n" + svg.substr(start) + "</div>\n";
  } else {
    out += "<p>";
    ours(out, note);
    out += "</p>\n";
  }
  out += "</section>\n";
  programsTable(out, map);
  filesTable(out, map);
  findingsList(out, map, findings);
  out += "</body>\n</html>\n";
  return out;
}

// Reads the file afresh but takes the link places from the map, so a file changed since the map
// was read can have links on the wrong columns. A LoadError gives an empty page for the caller to
// test for; other exceptions pass through.
std::string mapProgramPage(const FolderMap& map, size_t program) {
  const MapProgram& p = map.programs[program];
  try {
    ProgramModel model = loadMapProgram(readBytes(p.path), p.path);
    return htmlPage(model, pagePicture(model), mapOutsideLinks(map, program));
  } catch (const LoadError&) {
    return {};
  }
}

}  // namespace korva
