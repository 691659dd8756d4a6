#include "export/html_export.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "common/devices/pc_charset.h"
#include "export/export_text.h"

namespace korva {

void appendHtmlText(std::string& out, std::string_view pcText) {
  for (char c : pcText) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\t':
        out += c;
        break;
      default: {
        auto code = static_cast<uint8_t>(c);
        if (code >= 0x20 && code < 0x7F) {
          out += c;
        } else {
          out += pcCharToUtf8(code);
        }
      }
    }
  }
}

namespace {

constexpr const char* kStyle = R"(<style>
body { font-family: sans-serif; margin: 0 1.5em 2em; color: #111; background: #fff; }
h1 { font-size: 1.4em; } h2 { font-size: 1.15em; margin-top: 1.6em; }
nav a { margin-right: 1em; }
.listing { font-family: monospace; border: 1px solid #ccc; padding: 0.3em 0; overflow-x: auto; }
.line { white-space: pre; padding: 0 0.5em; scroll-margin-top: 40vh; }
.fl { display: inline-block; min-width: 4em; color: #999; user-select: none; }
:target { background: #ffe36e; outline: 2px solid #e0a800; }
a { color: #0645ad; text-decoration: none; } a:hover { text-decoration: underline; }
a.def { font-weight: bold; color: #000; }
a.kw { color: #7a3e9d; } a.var { color: #135e13; } a.io { color: #8a4b00; }
a.bad, .bad { color: #c00; font-weight: bold; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid #ddd; padding: 0.15em 0.6em; text-align: left; vertical-align: top; }
td.name { font-family: monospace; white-space: pre; }
td.refs a { margin-right: 0.5em; }
.graph svg { max-width: 100%; height: auto; }
</style>
)";

// Where each statement and each file line can be linked to.
struct Anchors {
  std::unordered_map<long, std::string> statement;  // number -> id of its first line
  std::vector<std::string> fileLine;                // index fileLine - 1 -> id
};

Anchors makeAnchors(const ProgramModel& model) {
  Anchors a;
  a.fileLine.resize(model.lines.size());
  for (size_t i = 0; i < a.fileLine.size(); ++i) a.fileLine[i] = "F" + std::to_string(i + 1);
  for (const ModelStatement& s : model.statements) {
    if (s.fileLine < 1 || static_cast<size_t>(s.fileLine) > a.fileLine.size()) continue;
    std::string id = "L" + std::to_string(s.number);
    if (s.place.length > 0 && a.statement.emplace(s.number, id).second) {
      a.fileLine[static_cast<size_t>(s.fileLine - 1)] = id;
    } else {
      a.statement.emplace(s.number, a.fileLine[static_cast<size_t>(s.fileLine - 1)]);
    }
  }
  return a;
}

std::string anchorOfLine(const Anchors& a, long fileLine) {
  if (fileLine < 1 || static_cast<size_t>(fileLine) > a.fileLine.size()) return "listing";
  return a.fileLine[static_cast<size_t>(fileLine - 1)];
}

void appendStatementLink(std::string& out, const Anchors& a, long number, std::string_view title) {
  auto it = a.statement.find(number);
  std::string text = std::to_string(number);
  if (it == a.statement.end()) {
    out += "<span>" + text + "</span>";
    return;
  }
  out += "<a href=\"#" + it->second + "\"";
  if (!title.empty()) out += " title=\"" + std::string(title) + "\"";
  out += ">" + text + "</a>";
}

std::string targetId(const ModelReference& r) {
  return (r.invalid ? "invalid-" : "missing-") + std::to_string(r.target);
}

// A marked stretch of a listing line.
struct Span {
  long column;
  long length;
  std::string open;  // the start tag
  const char* close;
};

const char* nameClass(NameCategory c) {
  switch (c) {
    case NameCategory::ReservedWord:
      return "kw";
    case NameCategory::Variable:
      return "var";
    case NameCategory::IoItem:
      return "io";
  }
  return "var";
}

std::vector<std::vector<Span>> lineSpans(const ProgramModel& model, const Anchors& a) {
  std::vector<std::vector<Span>> spans(model.lines.size());
  auto add = [&](const SourcePlace& p, std::string open) {
    if (p.fileLine < 1 || static_cast<size_t>(p.fileLine) > spans.size() || p.length <= 0) return;
    spans[static_cast<size_t>(p.fileLine - 1)].push_back(
        {p.column, p.length, std::move(open), "</a>"});
  };
  for (const ModelStatement& s : model.statements) {
    SourcePlace p = s.place;
    p.fileLine = s.fileLine;
    add(p,
        "<a class=\"def\" href=\"#S" + std::to_string(s.number) + "\" title=\"who refers here\">");
  }
  for (const ModelReference& r : model.references) {
    std::string kind(referenceKindName(r.kind));
    if (r.missing || r.invalid) {
      add(r.place, "<a class=\"bad\" href=\"#" + targetId(r) + "\" title=\"" + kind +
                       (r.invalid ? ": invalid statement number" : ": no such statement") + "\">");
    } else {
      auto it = a.statement.find(r.target);
      std::string href = it == a.statement.end() ? targetId(r) : it->second;
      add(r.place, "<a class=\"ref\" href=\"#" + href + "\" title=\"" + kind + "\">");
    }
  }
  for (size_t n = 0; n < model.names.size(); ++n) {
    const ModelName& name = model.names[n];
    std::string open = "<a class=\"" + std::string(nameClass(name.category)) + "\" href=\"#N" +
                       std::to_string(n) + "\">";
    for (const SourcePlace& p : name.places) add(p, open);
  }
  for (auto& line : spans) {
    std::stable_sort(line.begin(), line.end(),
                     [](const Span& x, const Span& y) { return x.column < y.column; });
  }
  return spans;
}

void appendLine(std::string& out, std::string_view text, const std::vector<Span>& spans) {
  size_t at = 0;
  for (const Span& s : spans) {
    if (s.column < 1) continue;
    size_t start = static_cast<size_t>(s.column - 1);
    if (start < at || start >= text.size()) continue;  // overlaps the one before, or past the end
    size_t end = std::min(text.size(), start + static_cast<size_t>(s.length));
    appendHtmlText(out, text.substr(at, start - at));
    out += s.open;
    appendHtmlText(out, text.substr(start, end - start));
    out += s.close;
    at = end;
  }
  appendHtmlText(out, text.substr(std::min(at, text.size())));
}

void appendListing(std::string& out, const ProgramModel& model, const Anchors& a) {
  std::vector<std::vector<Span>> spans = lineSpans(model, a);
  out += "<section><h2 id=\"listing\">Listing</h2>\n<div class=\"listing\">\n";
  for (size_t i = 0; i < model.lines.size(); ++i) {
    out += "<div class=\"line\" id=\"" + a.fileLine[i] + "\"><span class=\"fl\">" +
           std::to_string(i + 1) + "</span>";
    appendLine(out, model.lines[i], spans[i]);
    out += "</div>\n";
  }
  out += "</div></section>\n";
}

void appendDiagnostics(std::string& out, const ProgramModel& model, const Anchors& a) {
  out += "<section><h2 id=\"diagnostics\">Diagnostics</h2>\n";
  if (model.diagnostics.empty() && !model.stop) out += "<p>None.</p>\n";
  out += "<ul>\n";
  for (const ModelDiagnostic& d : model.diagnostics) {
    out += "<li><a href=\"#" + anchorOfLine(a, d.fileLine) + "\">line " +
           std::to_string(d.fileLine) + "</a> (" + std::string(diagnosticKindName(d.kind)) + "): ";
    appendHtmlText(out, d.text);
    out += "</li>\n";
  }
  if (model.stop) {
    out += "<li class=\"bad\">";
    if (model.stop->fileLine >= 1 &&
        static_cast<size_t>(model.stop->fileLine) <= model.lines.size()) {
      out += "<a class=\"bad\" href=\"#" + anchorOfLine(a, model.stop->fileLine) + "\">line " +
             std::to_string(model.stop->fileLine) + "</a>";
    } else {
      out += "line " + std::to_string(model.stop->fileLine);
    }
    out += ": processing stopped: ";
    appendHtmlText(out, model.stop->message);
    out += " — the tables show what came before.</li>\n";
  }
  out += "</ul></section>\n";
}

void appendStatements(std::string& out, const ProgramModel& model, const Anchors& a) {
  std::unordered_map<long, std::vector<const ModelReference*>> referrers;
  std::map<std::pair<bool, long>, std::vector<const ModelReference*>> bad;
  for (const ModelReference& r : model.references) {
    if (r.missing || r.invalid || a.statement.count(r.target) == 0) {
      bad[{r.invalid, r.target}].push_back(&r);
    } else {
      referrers[r.target].push_back(&r);
    }
  }
  auto appendReferrers = [&](const std::vector<const ModelReference*>& refs) {
    out += "<td class=\"refs\">";
    for (const ModelReference* r : refs)
      appendStatementLink(out, a, r->source, referenceKindName(r->kind));
    out += "</td>";
  };
  out +=
      "<section><h2 id=\"statements\">Statements</h2>\n<table>\n"
      "<tr><th>Statement</th><th>Line</th><th>Referred to by</th></tr>\n";
  std::unordered_map<long, bool> listed;
  for (const ModelStatement& s : model.statements) {
    if (s.place.length == 0 || !listed.emplace(s.number, true).second) continue;
    out += "<tr id=\"S" + std::to_string(s.number) + "\"><td>";
    appendStatementLink(out, a, s.number, "");
    out += "</td><td>" + std::to_string(s.fileLine) + "</td>";
    appendReferrers(referrers[s.number]);
    out += "</tr>\n";
  }
  out += "</table>\n";
  if (!bad.empty()) {
    out +=
        "<h3 id=\"missing\">Missing and invalid targets</h3>\n<table>\n"
        "<tr><th>Target</th><th>Why</th><th>Referred to by</th></tr>\n";
    for (const auto& [key, refs] : bad) {
      out += "<tr id=\"" + targetId(*refs.front()) + "\"><td class=\"bad\">" +
             std::to_string(key.second) + "</td><td>" +
             (key.first ? "above 65529, the largest statement number"
                        : "no line of the program has this number") +
             "</td>";
      appendReferrers(refs);
      out += "</tr>\n";
    }
    out += "</table>\n";
  }
  out += "</section>\n";
}

void appendNameTable(std::string& out, const ProgramModel& model, const Anchors& a,
                     NameCategory category, const char* id, const char* title) {
  bool variables = category == NameCategory::Variable;
  out +=
      std::string("<section><h2 id=\"") + id + "\">" + title + "</h2>\n<table>\n<tr><th>Name</th>";
  if (variables) out += "<th>Type</th><th>Dimensions</th>";
  out += "<th>Statements</th></tr>\n";
  for (size_t n = 0; n < model.names.size(); ++n) {
    const ModelName& name = model.names[n];
    if (name.category != category) continue;
    out += "<tr id=\"N" + std::to_string(n) + "\"><td class=\"name\">";
    appendHtmlText(out, trimmedName(name.text));
    out += "</td>";
    if (variables) {
      out += "<td>" + std::string(typeCodeName(name.typeCode)) + "</td><td class=\"name\">";
      appendHtmlText(out, name.dimensions);
      out += "</td>";
    }
    out += "<td class=\"refs\">";
    for (long s : name.statements) appendStatementLink(out, a, s, "");
    out += "</td></tr>\n";
  }
  out += "</table></section>\n";
}

// The picture from dot without its XML prolog, so it can stand in the page.
std::string_view inlineSvg(std::string_view svg) {
  size_t start = svg.find("<svg");
  return start == std::string_view::npos ? std::string_view() : svg.substr(start);
}

void appendGraph(std::string& out, const HtmlGraph& graph) {
  out += "<section><h2 id=\"graph\">Subroutines</h2>\n";
  std::string_view svg = inlineSvg(graph.svg);
  if (!svg.empty()) {
    out += "<div class=\"graph\">\n";
    out += svg;
    out += "</div>\n";
  } else {
    out += "<p>";
    appendHtmlText(out, graph.note.empty() ? std::string_view("No graph.") : graph.note);
    out += "</p>\n";
  }
  out += "</section>\n";
}

void appendHead(std::string& out, const ProgramModel& model) {
  std::string name = fileNameText(model.programName);
  std::string escapedName;
  for (char c : name) {
    auto code = static_cast<uint8_t>(c);
    if (code < 0x20 || code == 0x7F) {
      appendHtmlText(escapedName, std::string_view(&c, 1));
    } else if (code >= 0x80) {
      escapedName += c;  // already Unicode
    } else {
      appendHtmlText(escapedName, std::string_view(&c, 1));
    }
  }
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         escapedName + " — cross-reference</title>\n";
  out += kStyle;
  out += "</head>\n<body>\n<h1>" + escapedName + "</h1>\n<p>" + std::to_string(model.lines.size()) +
         " lines, " + std::to_string(model.statements.size()) + " statements, " +
         std::to_string(model.references.size()) + " statement references, " +
         std::to_string(model.names.size()) + " names.</p>\n";
  out +=
      "<nav><a href=\"#listing\">Listing</a><a href=\"#diagnostics\">Diagnostics</a>"
      "<a href=\"#statements\">Statements</a><a href=\"#reserved\">Reserved words</a>"
      "<a href=\"#variables\">Variables</a><a href=\"#io\">Input/output items</a>"
      "<a href=\"#graph\">Subroutines</a></nav>\n";
}

}  // namespace

std::string htmlPage(const ProgramModel& model, const HtmlGraph& graph) {
  Anchors anchors = makeAnchors(model);
  std::string out;
  out.reserve(model.lines.size() * 200 + 4096);
  appendHead(out, model);
  appendDiagnostics(out, model, anchors);
  appendListing(out, model, anchors);
  appendStatements(out, model, anchors);
  appendNameTable(out, model, anchors, NameCategory::ReservedWord, "reserved", "Reserved words");
  appendNameTable(out, model, anchors, NameCategory::Variable, "variables", "Variables");
  appendNameTable(out, model, anchors, NameCategory::IoItem, "io", "Input/output items");
  appendGraph(out, graph);
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace korva
