#include "export/html_export.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/devices/pc_charset.h"
#include "export/export_text.h"

namespace korva {

namespace {

// What stands in the page for a byte of PC text: an entity for the five
// characters markup reads, the Unicode form for a control or a byte above
// 127, nothing (the byte itself) for the rest.
const char* htmlReplacement(uint8_t code) {
  switch (code) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    case '\t':
      return nullptr;
    default:
      return code >= 0x20 && code < 0x7F ? nullptr : pcCharToUtf8(code);
  }
}

}  // namespace

// Copies each run of plain bytes at once: most of a listing needs no change.
void appendHtmlText(std::string& out, std::string_view pcText) {
  size_t run = 0;
  for (size_t i = 0; i < pcText.size(); ++i) {
    const char* replacement = htmlReplacement(static_cast<uint8_t>(pcText[i]));
    if (replacement == nullptr) continue;
    out.append(pcText.data() + run, i - run);
    out += replacement;
    run = i + 1;
  }
  out.append(pcText.data() + run, pcText.size() - run);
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

void appendNumber(std::string& out, long number) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

void appendStatementLink(std::string& out, const Anchors& a, long number, std::string_view title) {
  auto it = a.statement.find(number);
  if (it == a.statement.end()) {
    out += "<span>";
    appendNumber(out, number);
    out += "</span>";
    return;
  }
  out += "<a href=\"#";
  out += it->second;
  out += '"';
  if (!title.empty()) {
    out += " title=\"";
    out += title;
    out += '"';
  }
  out += '>';
  appendNumber(out, number);
  out += "</a>";
}

void appendTargetId(std::string& out, bool invalid, long target) {
  out += invalid ? "invalid-" : "missing-";
  appendNumber(out, target);
}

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

// A marked stretch of a listing line: a statement's number, a reference or
// a name, the index of which in the model says what its link is. The start
// tag is written only when the line is, so no tag is built and kept per span.
enum class SpanKind { Outside, Statement, Reference, Name };

struct Span {
  size_t line;  // index in the listing
  long column;
  long length;
  SpanKind kind;
  size_t index;  // in the outside links, model.statements, model.references or model.names
};

// What the spans of a page link to: the model, and the links to other pages.
struct PageLinks {
  const ProgramModel& model;
  const std::vector<HtmlOutsideLink>& outside;
};

void appendOpenTag(std::string& out, const PageLinks& links, const Anchors& a, const Span& s) {
  const ProgramModel& model = links.model;
  switch (s.kind) {
    case SpanKind::Outside: {
      const HtmlOutsideLink& link = links.outside[s.index];
      out += "<a class=\"out\" href=\"";
      appendHtmlText(out, link.href);
      out += "\" title=\"";
      appendHtmlText(out, link.title);
      out += "\">";
      return;
    }
    case SpanKind::Statement:
      out += "<a class=\"def\" href=\"#S";
      appendNumber(out, model.statements[s.index].number);
      out += "\" title=\"who refers here\">";
      return;
    case SpanKind::Reference: {
      const ModelReference& r = model.references[s.index];
      if (r.missing || r.invalid) {
        out += "<a class=\"bad\" href=\"#";
        appendTargetId(out, r.invalid, r.target);
        out += "\" title=\"";
        out += lineRefKindName(r.kind);
        out += r.invalid ? ": invalid statement number\">" : ": no such statement\">";
        return;
      }
      out += "<a class=\"ref\" href=\"#";
      auto it = a.statement.find(r.target);
      if (it == a.statement.end()) {
        appendTargetId(out, r.invalid, r.target);
      } else {
        out += it->second;
      }
      out += "\" title=\"";
      out += lineRefKindName(r.kind);
      out += "\">";
      return;
    }
    case SpanKind::Name:
      out += "<a class=\"";
      out += nameClass(model.names[s.index].category);
      out += "\" href=\"#N";
      appendNumber(out, static_cast<long>(s.index));
      out += "\">";
      return;
  }
}

// Every span of the listing, grouped by line and within a line by column
// (spans that start together keep the order statement, reference, name).
struct ListingSpans {
  std::vector<Span> spans;
  std::vector<size_t> lineStart;  // spans of line i: lineStart[i] up to lineStart[i + 1]

  std::span<const Span> ofLine(size_t i) const {
    return std::span<const Span>(spans).subspan(lineStart[i], lineStart[i + 1] - lineStart[i]);
  }
};

std::vector<Span> unorderedSpans(const PageLinks& links) {
  const ProgramModel& model = links.model;
  std::vector<Span> spans;
  auto add = [&](const SourcePlace& p, SpanKind kind, size_t index) {
    if (p.fileLine < 1 || static_cast<size_t>(p.fileLine) > model.lines.size() || p.length <= 0)
      return;
    spans.push_back({static_cast<size_t>(p.fileLine - 1), p.column, p.length, kind, index});
  };
  for (size_t i = 0; i < links.outside.size(); ++i) {
    const HtmlOutsideLink& o = links.outside[i];
    add({o.fileLine, o.column, static_cast<int>(o.length)}, SpanKind::Outside, i);
  }
  for (size_t i = 0; i < model.statements.size(); ++i) {
    SourcePlace p = model.statements[i].place;
    p.fileLine = model.statements[i].fileLine;
    add(p, SpanKind::Statement, i);
  }
  for (size_t i = 0; i < model.references.size(); ++i)
    add(model.references[i].place, SpanKind::Reference, i);
  for (size_t n = 0; n < model.names.size(); ++n) {
    for (const SourcePlace& p : model.names[n].places) add(p, SpanKind::Name, n);
  }
  return spans;
}

// Groups the spans by line keeping their order (a counting sort), then
// orders each line's few spans by column.
ListingSpans listingSpans(const PageLinks& links) {
  const ProgramModel& model = links.model;
  std::vector<Span> unordered = unorderedSpans(links);
  ListingSpans out;
  out.lineStart.assign(model.lines.size() + 1, 0);
  for (const Span& s : unordered) ++out.lineStart[s.line + 1];
  for (size_t i = 1; i < out.lineStart.size(); ++i) out.lineStart[i] += out.lineStart[i - 1];
  std::vector<size_t> next(out.lineStart.begin(), out.lineStart.end() - 1);
  out.spans.resize(unordered.size());
  for (const Span& s : unordered) out.spans[next[s.line]++] = s;
  for (size_t i = 0; i < model.lines.size(); ++i) {
    auto first = out.spans.begin() + static_cast<std::ptrdiff_t>(out.lineStart[i]);
    auto last = out.spans.begin() + static_cast<std::ptrdiff_t>(out.lineStart[i + 1]);
    std::stable_sort(first, last, [](const Span& x, const Span& y) { return x.column < y.column; });
  }
  return out;
}

void appendLine(std::string& out, const PageLinks& links, const Anchors& a, std::string_view text,
                std::span<const Span> spans) {
  size_t at = 0;
  for (const Span& s : spans) {
    if (s.column < 1) continue;
    size_t start = static_cast<size_t>(s.column - 1);
    if (start < at || start >= text.size()) continue;  // overlaps the one before, or past the end
    size_t end = std::min(text.size(), start + static_cast<size_t>(s.length));
    appendHtmlText(out, text.substr(at, start - at));
    appendOpenTag(out, links, a, s);
    appendHtmlText(out, text.substr(start, end - start));
    out += "</a>";
    at = end;
  }
  appendHtmlText(out, text.substr(std::min(at, text.size())));
}

void appendListing(std::string& out, const PageLinks& links, const Anchors& a) {
  const ProgramModel& model = links.model;
  ListingSpans spans = listingSpans(links);
  out += "<section><h2 id=\"listing\">Listing</h2>\n<div class=\"listing\">\n";
  for (size_t i = 0; i < model.lines.size(); ++i) {
    out += "<div class=\"line\" id=\"";
    out += a.fileLine[i];
    out += "\"><span class=\"fl\">";
    appendNumber(out, static_cast<long>(i + 1));
    out += "</span>";
    appendLine(out, links, a, model.lines[i], spans.ofLine(i));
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
           std::to_string(d.fileLine) + "</a> (" + std::string(loadNoteKindName(d.kind)) + "): ";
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

// The references of the program grouped by what they point at: those to a
// statement of the listing by target number, the rest (missing, invalid)
// by invalid-or-not and target; each group in file order.
struct ReferenceGroups {
  std::vector<const ModelReference*> good;  // ordered by target
  std::vector<const ModelReference*> bad;   // ordered by (invalid, target)
};

ReferenceGroups referenceGroups(const ProgramModel& model, const Anchors& a) {
  ReferenceGroups g;
  for (const ModelReference& r : model.references) {
    bool bad = r.missing || r.invalid || a.statement.count(r.target) == 0;
    (bad ? g.bad : g.good).push_back(&r);
  }
  std::stable_sort(
      g.good.begin(), g.good.end(),
      [](const ModelReference* x, const ModelReference* y) { return x->target < y->target; });
  std::stable_sort(g.bad.begin(), g.bad.end(),
                   [](const ModelReference* x, const ModelReference* y) {
                     return std::pair(x->invalid, x->target) < std::pair(y->invalid, y->target);
                   });
  return g;
}

using ReferenceRun = std::span<const ModelReference* const>;

// Orders references and target numbers by target, for searching `good`.
struct ByTarget {
  bool operator()(const ModelReference* r, long target) const { return r->target < target; }
  bool operator()(long target, const ModelReference* r) const { return target < r->target; }
};

void appendReferrers(std::string& out, const Anchors& a, ReferenceRun refs) {
  out += "<td class=\"refs\">";
  for (const ModelReference* r : refs)
    appendStatementLink(out, a, r->source, lineRefKindName(r->kind));
  out += "</td>";
}

void appendBadTargets(std::string& out, const Anchors& a,
                      const std::vector<const ModelReference*>& bad) {
  out +=
      "<h3 id=\"missing\">Missing and invalid targets</h3>\n<table>\n"
      "<tr><th>Target</th><th>Why</th><th>Referred to by</th></tr>\n";
  for (size_t first = 0; first < bad.size();) {
    const ModelReference& r = *bad[first];
    size_t last = first + 1;
    while (last < bad.size() && bad[last]->invalid == r.invalid && bad[last]->target == r.target)
      ++last;
    out += "<tr id=\"";
    appendTargetId(out, r.invalid, r.target);
    out += "\"><td class=\"bad\">";
    appendNumber(out, r.target);
    out += "</td><td>";
    out += r.invalid ? "above 65529, the largest statement number"
                     : "no line of the program has this number";
    out += "</td>";
    appendReferrers(out, a, ReferenceRun(bad).subspan(first, last - first));
    out += "</tr>\n";
    first = last;
  }
  out += "</table>\n";
}

void appendStatements(std::string& out, const ProgramModel& model, const Anchors& a) {
  ReferenceGroups groups = referenceGroups(model, a);
  out +=
      "<section><h2 id=\"statements\">Statements</h2>\n<table>\n"
      "<tr><th>Statement</th><th>Line</th><th>Referred to by</th></tr>\n";
  std::unordered_set<long> listed;
  listed.reserve(model.statements.size());
  for (const ModelStatement& s : model.statements) {
    if (s.place.length == 0 || !listed.insert(s.number).second) continue;
    out += "<tr id=\"S";
    appendNumber(out, s.number);
    out += "\"><td>";
    appendStatementLink(out, a, s.number, "");
    out += "</td><td>";
    appendNumber(out, s.fileLine);
    out += "</td>";
    auto [first, last] =
        std::equal_range(groups.good.begin(), groups.good.end(), s.number, ByTarget{});
    appendReferrers(out, a,
                    ReferenceRun(groups.good)
                        .subspan(static_cast<size_t>(first - groups.good.begin()),
                                 static_cast<size_t>(last - first)));
    out += "</tr>\n";
  }
  out += "</table>\n";
  if (!groups.bad.empty()) appendBadTargets(out, a, groups.bad);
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
    out += "<tr id=\"N";
    appendNumber(out, static_cast<long>(n));
    out += "\"><td class=\"name\">";
    appendHtmlText(out, trimmedName(name.text));
    out += "</td>";
    if (variables) {
      out += "<td>";
      out += typeCodeName(name.typeCode);
      out += "</td><td class=\"name\">";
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
  return htmlPage(model, graph, {});
}

std::string htmlPage(const ProgramModel& model, const HtmlGraph& graph,
                     const std::vector<HtmlOutsideLink>& outside) {
  Anchors anchors = makeAnchors(model);
  std::string out;
  out.reserve(model.lines.size() * 200 + 4096);
  appendHead(out, model);
  appendDiagnostics(out, model, anchors);
  appendListing(out, PageLinks{model, outside}, anchors);
  appendStatements(out, model, anchors);
  appendNameTable(out, model, anchors, NameCategory::ReservedWord, "reserved", "Reserved words");
  appendNameTable(out, model, anchors, NameCategory::Variable, "variables", "Variables");
  appendNameTable(out, model, anchors, NameCategory::IoItem, "io", "Input/output items");
  appendGraph(out, graph);
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace korva
