/*
 * Writes the page's sections by appending HTML to the caller's string, reading from PageFacts and
 * changing nothing in it. The sections are tied together by ids: a target's row is S and its
 * number, a name's row is N and its index, and links into the listing take their anchors from
 * statementAnchor and lineAnchor. Text from the program goes through appendHtmlText with the
 * model's charset, while fixed markup is appended as it stands. No state is kept between calls,
 * but each section carries fixed ids, so it belongs on a page once.
 */
#include "export/page_tables.h"

#include <algorithm>

#include "export/export_text.h"
#include "export/html_text.h"
#include "export/page_listing.h"
#include "reading/interpreter/tokeniser.h"

namespace korva {

namespace {

// A separator that copies and searches as one: the numbers stay apart.
constexpr const char* kListSeparator = ", ";

// Anchor and title go out unescaped, so callers must pass text without quotes or markup. An empty
// title leaves the attribute out.
void appendLink(std::string& out, std::string_view anchor, long number, std::string_view title) {
  out += "<a href=\"#";
  out += anchor;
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

// A number without an anchor is written as plain text, so a reference never becomes a link that
// leads nowhere.
void appendStatementLink(std::string& out, const PageFacts& facts, long number,
                         std::string_view title) {
  auto it = facts.statementAnchor.find(number);
  if (it == facts.statementAnchor.end()) {
    appendNumber(out, number);
    return;
  }
  appendLink(out, it->second, number, title);
}

void appendReferrers(std::string& out, const PageFacts& facts, const PageTarget& target) {
  out += "<td class=\"refs\">";
  bool first = true;
  for (const ModelReference* r : target.referrers) {
    if (!first) out += kListSeparator;
    first = false;
    appendStatementLink(out, facts, r->source, lineRefKindName(r->kind));
  }
  out += "</td>";
}

void appendLineLink(std::string& out, const PageFacts& facts, long fileLine) {
  if (fileLine >= 1 && static_cast<size_t>(fileLine) <= facts.lines.size()) {
    out += "<a href=\"#" + facts.lineAnchor(fileLine) + "\">line ";
    appendNumber(out, fileLine);
    out += "</a>";
  } else {
    out += "line ";
    appendNumber(out, fileLine);
  }
}

const char* whyNotListed(PageTargetState state) {
  switch (state) {
    case PageTargetState::Invalid:
      return "above the largest statement number";
    case PageTargetState::NotRead:
      return "not among the lines read before processing stopped";
    default:
      return "no line of the program has this number";
  }
}

// The targets from index listedTargets on are those appendStatements leaves out: with 5 listed of
// 7, this looks at indexes 5 and 6. The heading and table open at the first row really written, so
// a program without such targets gets no empty table.
void appendOtherTargets(std::string& out, const PageFacts& facts) {
  bool any = false;
  for (size_t t = facts.listedTargets; t < facts.targets.size(); ++t) {
    const PageTarget& target = facts.targets[t];
    if (target.state == PageTargetState::None) continue;
    if (!any) {
      out +=
          "<h3 id=\"missing\">Targets outside the listing</h3>\n<table>\n"
          "<thead><tr><th>Target</th><th>Why</th><th>Referred to by</th></tr></thead>\n<tbody>\n";
      any = true;
    }
    out += "<tr id=\"";
    appendTargetId(out, target);
    out += target.state == PageTargetState::NotRead ? "\"><td class=\"unread\">"
                                                    : "\"><td class=\"bad\">";
    appendNumber(out, target.number);
    out += "</td><td>";
    out += whyNotListed(target.state);
    out += "</td>";
    appendReferrers(out, facts, target);
    out += "</tr>\n";
  }
  if (any) out += "</tbody></table>\n";
}

const char* categoryId(NameCategory category) {
  switch (category) {
    case NameCategory::ReservedWord:
      return "reserved";
    case NameCategory::Variable:
      return "variables";
    case NameCategory::IoItem:
      return "io";
  }
  return "variables";
}

const char* categoryTitle(NameCategory category) {
  switch (category) {
    case NameCategory::ReservedWord:
      return "Reserved words";
    case NameCategory::Variable:
      return "Variables";
    case NameCategory::IoItem:
      return "Input/output items";
  }
  return "";
}

// Returns a reference into facts, so facts must outlive its use. IoItem leaves the switch for the
// shared return, which gives every path a result.
const std::vector<size_t>& namesOf(const PageFacts& facts, NameCategory category) {
  switch (category) {
    case NameCategory::ReservedWord:
      return facts.reservedWords;
    case NameCategory::Variable:
      return facts.variables;
    case NameCategory::IoItem:
      break;
  }
  return facts.ioItems;
}

// The row's id uses the index into model->names, not the place in the table, so it stays unique
// across the three name tables.
void appendNameRow(std::string& out, const PageFacts& facts, size_t n, bool variables) {
  const ModelName& name = facts.model->names[n];
  out += "<tr id=\"N";
  appendNumber(out, static_cast<long>(n));
  out += "\" data-def=\"" + facts.lineAnchor(facts.nameDefinition[n]) + "\"><td class=\"name\">";
  appendHtmlText(out, trimmedName(name.text), facts.model->charset);
  out += "</td>";
  if (variables) {
    out += "<td>";
    out += typeCodeName(name.typeCode);
    out += "</td><td class=\"name\">";
    appendHtmlText(out, name.dimensions, facts.model->charset);
    out += "</td>";
  }
  out += "<td class=\"refs\">";
  // No statement written yet. Only neighbours are compared, so 10, 10, 20 gives "10, 20"; equal
  // numbers must stand together to be merged.
  long previous = -1;
  for (long s : name.statements) {
    if (s == previous) continue;
    if (previous != -1) out += kListSeparator;
    previous = s;
    appendStatementLink(out, facts, s, "");
  }
  out += "</td></tr>\n";
}

}  // namespace

void appendStopNotice(std::string& out, const PageFacts& facts, const PageReading& reading) {
  const ProgramModel& model = *facts.model;
  if (!model.stop) return;
  out += "<div class=\"stopped\" id=\"stopped\"><p><strong>The reading stopped</strong> at ";
  appendLineLink(out, facts, model.stop->fileLine);
  out += ": ";
  appendHtmlText(out, model.stop->message, model.charset);
  out += ". The tables and links hold the ";
  appendNumber(out, facts.linesRead);
  out += facts.linesRead == 1 ? " line" : " lines";
  out +=
      " read before it; the lines after it are listed, greyed, and targets among them are "
      "marked as not read.</p>\n<p>";
  // The advice depends on the cause: the stopping line is read again, and --unnumbered is offered
  // only if that line has no number and the option was not already in use.
  if (!readLine(model.stop->line).numbered && !reading.unnumbered) {
    out +=
        "A line without a line number stops the reading, as it stops the interpreter's LOAD. "
        "To read the rest, export with <code>--unnumbered</code>, which reads such a line as "
        "part of the numbered line before it: <code>korvatex export html --unnumbered ";
    appendHtmlUtf8(out, fileNameText(model.programName));
    out += "</code>";
  } else {
    out += "Correct the line (renumber it if its number is too large), then export again.";
  }
  out += "</p></div>\n";
}

void appendDiagnostics(std::string& out, const PageFacts& facts) {
  out +=
      "<section id=\"diagnostics\"><h2>Diagnostics of the analysis</h2>\n"
      "<p class=\"what\">What the analysis that makes the cross-reference file "
      "(<code>korvatex process</code>) says as it reads the program, as its report prints "
      "it.</p>\n";
  if (facts.diagnostics.empty()) out += "<p>None.</p>\n";
  out += "<ul class=\"msgs\">\n";
  for (const PageDiagnostic& d : facts.diagnostics) {
    out += d.stop ? "<li class=\"bad\">" : "<li class=\"dia\">";
    appendLineLink(out, facts, d.fileLine);
    out += d.stop ? ": the analysis stopped: " : ": ";
    appendHtmlText(out, d.text, facts.model->charset);
    out += d.stop ? " — it says nothing of the lines after.</li>\n" : "</li>\n";
  }
  out += "</ul></section>\n";
}

// The severity is both the printed word and the item's class, by which the style sheet colours
// errors.
void appendFindings(std::string& out, const PageFacts& facts) {
  out +=
      "<section id=\"findings\"><h2>Findings of the checks</h2>\n"
      "<p class=\"what\">What <code>korvatex check</code> reports of the program.</p>\n";
  // After a stop an empty list means unchecked, not free of findings, so "None." must not appear.
  if (facts.model->stop) {
    out += "<p>Not checked: the reading stopped, so the program is not all there.</p>\n";
  } else if (facts.findings.empty()) {
    out += "<p>None.</p>\n";
  }
  if (!facts.findings.empty()) out += "<ul class=\"msgs\">\n";
  for (const PageFinding& f : facts.findings) {
    out += "<li class=\"" + f.severity + "\">";
    appendLineLink(out, facts, f.fileLine);
    out += ": <span class=\"sev\">" + f.severity + "</span>: ";
    appendHtmlText(out, f.text, facts.model->charset);
    out += " <span class=\"chk\">[" + f.check + "]</span></li>\n";
  }
  if (!facts.findings.empty()) out += "</ul>\n";
  out += "</section>\n";
}

void appendStatements(std::string& out, const PageFacts& facts) {
  out +=
      "<section id=\"statements\"><h2>Statements referred to</h2>\n<table>\n"
      "<thead><tr><th>Number</th><th>Line</th><th>Referred to by</th></tr></thead>\n<tbody>\n";
  for (size_t t = 0; t < facts.listedTargets; ++t) {
    const PageTarget& target = facts.targets[t];
    out += "<tr id=\"S";
    appendNumber(out, target.number);
    out += "\"><td>";
    appendStatementLink(out, facts, target.number, "");
    out += "</td><td>";
    // A file line of 0 or less leaves the cell empty.
    if (target.fileLine > 0) appendNumber(out, target.fileLine);
    out += "</td>";
    appendReferrers(out, facts, target);
    out += "</tr>\n";
  }
  out += "</tbody></table>\n";
  appendOtherTargets(out, facts);
  out += "</section>\n";
}

// The same flag decides the heading's columns and each row's cells, so they agree: four for
// variables, two for the others.
void appendNameTable(std::string& out, const PageFacts& facts, NameCategory category) {
  bool variables = category == NameCategory::Variable;
  out += "<section id=\"";
  out += categoryId(category);
  out += "\"><h2>";
  out += categoryTitle(category);
  out += "</h2>\n<table class=\"names\">\n<thead><tr><th>Name</th>";
  if (variables) out += "<th>Type</th><th>DIM</th>";
  out += "<th>Statements</th></tr></thead>\n<tbody>\n";
  for (size_t n : namesOf(facts, category)) appendNameRow(out, facts, n, variables);
  out += "</tbody></table></section>\n";
}

void appendRoutineIndex(std::string& out, const PageFacts& facts) {
  out += "<ol class=\"routines\">\n";
  for (const PageRoutine& r : facts.routines) {
    // Each routine's start must have an anchor, because at() throws when the key is absent. The
    // callers link below goes to the S row that appendStatements writes.
    out += "<li><a href=\"#" + facts.statementAnchor.at(r.start) + "\"><b>";
    appendNumber(out, r.start);
    out += "</b> ";
    if (r.title.empty()) {
      out += "<i>no remark</i>";
    } else {
      appendHtmlText(out, r.title, facts.model->charset);
    }
    out += "</a> <a class=\"callers\" href=\"#S";
    appendNumber(out, r.start);
    out += "\" title=\"statements that call it\">";
    appendNumber(out, static_cast<long>(r.callers));
    out += r.callers == 1 ? " caller" : " callers";
    out += "</a></li>\n";
  }
  if (facts.routines.empty()) out += "<li>No GOSUB in the program.</li>\n";
  out += "</ol>\n";
}

}  // namespace korva
