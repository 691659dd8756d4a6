/*
 * Builds the whole HTML page in one string. htmlPage gathers the facts of the model once, reserves
 * room, then runs the append functions in page order, each adding its part to the same string.
 * appendHead leaves the body open, and htmlPage closes it after the script. The drawn graph passes
 * through pageSvg, which moves dot's tooltips to where a browser shows them. The two shorter
 * overloads fill in the input they lack and call the full one.
 */
#include "export/html_export.h"

#include <string_view>

#include "export/export_text.h"
#include "export/page_listing.h"
#include "export/page_script.h"
#include "export/page_style.h"

namespace korva {

namespace {

struct SectionLink {
  const char* id;
  const char* title;
};

// The order is that of the append calls in htmlPage. Each id must equal the id of its section, as
// "graph" does in appendGraph, or the link in the bar leads nowhere.
constexpr SectionLink kSections[] = {
    {"diagnostics", "Diagnostics"}, {"findings", "Findings"},
    {"listing", "Listing"},         {"statements", "Statements referred to"},
    {"reserved", "Reserved words"}, {"variables", "Variables"},
    {"io", "Input/output items"},   {"graph", "Subroutines"},
};

// The program's name as given (UTF-8 or PC text made Unicode), escaped.
std::string pageTitle(const ProgramModel& model) {
  // The result is markup already; escaping it again would show the reader the entities.
  std::string escaped;
  appendHtmlFileName(escaped, model.programName);
  return escaped;
}

void appendBar(std::string& out, const PageFacts& facts) {
  out +=
      "<header id=\"bar\">\n<details class=\"menu\" id=\"sections-menu\"><summary "
      "title=\"Sections\"><span id=\"current\">Contents</span></summary><nav class=\"panel\">";
  out += "<a href=\"#top\">Top</a>";
  // Tied to the model's stop, so a program read to its end gets no such link.
  if (facts.model->stop) out += "<a href=\"#stopped\">Where the reading stopped</a>";
  for (const SectionLink& s : kSections) {
    out += "<a href=\"#";
    out += s.id;
    out += "\">";
    out += s.title;
    out += "</a>";
  }
  out += "</nav></details>\n<details class=\"menu\" id=\"routine-menu\"><summary>Routines (";
  appendNumber(out, static_cast<long>(facts.routines.size()));
  out += ")</summary><div class=\"panel\">";
  appendRoutineIndex(out, facts);
  out +=
      "</div></details>\n"
      "<form id=\"find\" role=\"search\"><input id=\"find-text\" type=\"search\" "
      "placeholder=\"Find a name or line\" aria-label=\"Find a name or a statement number\" "
      "autocomplete=\"off\" spellcheck=\"false\"><div id=\"results\" class=\"panel\" "
      "hidden></div></form>\n"
      "<form id=\"goto\"><input id=\"goto-line\" inputmode=\"numeric\" placeholder=\"Go to\" "
      "aria-label=\"Go to statement number\" autocomplete=\"off\"></form>\n"
      "<a id=\"up\" href=\"#top\" title=\"Back to the top\">&#8593;</a>\n</header>\n";
}

// Opens the body and leaves it open. The style goes inside the page, so it needs no second file.
void appendHead(std::string& out, const ProgramModel& model) {
  std::string title = pageTitle(model);
  out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      title + " — cross-reference</title>\n<style>";
  out += pageStyle();
  out += "</style>\n</head>\n<body>\n";
}

void appendSummary(std::string& out, const PageFacts& facts) {
  const ProgramModel& model = *facts.model;
  std::string title = pageTitle(model);
  // games/PROG.BAS gives the heading PROG.BAS and the full path in the summary line; a name
  // without a slash gives the heading alone.
  size_t slash = title.rfind('/');
  out += "<h1 id=\"top\">" + (slash == std::string::npos ? title : title.substr(slash + 1)) +
         "</h1>\n<p class=\"summary\">";
  if (slash != std::string::npos) out += "<code>" + title + "</code>: ";
  appendNumber(out, static_cast<long>(model.lines.size()));
  out += " lines, ";
  appendNumber(out, static_cast<long>(model.statements.size()));
  out += " statements, ";
  appendNumber(out, static_cast<long>(model.references.size()));
  out += " statement references, ";
  appendNumber(out, static_cast<long>(model.names.size()));
  out += " names, ";
  appendNumber(out, static_cast<long>(facts.routines.size()));
  out += " routines.</p>\n";
}

// The picture from dot as it stands in the page: without its XML prolog,
// and with the tooltips a browser shows. dot names each node and edge in a
// <title> ("s0", "s0->s1") and puts the tooltip on the link around it,
// where a browser does not show it: the names go, the tooltips become the
// titles.
std::string pageSvg(std::string_view svg) {
  // Starting at the svg element skips the prolog. Input without one, an empty string included,
  // gives an empty result, which appendGraph takes as having no picture.
  size_t start = svg.find("<svg");
  if (start == std::string_view::npos) return {};
  constexpr std::string_view kOpen = "<title>", kClose = "</title>", kTip = " xlink:title=\"";
  std::string out;
  // Enough for the whole result: moving a tooltip takes out 15 characters of attribute and puts in
  // 15 of tags, and dot's names are only removed.
  out.reserve(svg.size());
  for (size_t at = start; at < svg.size();) {
    size_t title = svg.find(kOpen, at);
    size_t tip = svg.find(kTip, at);
    if (title == std::string_view::npos && tip == std::string_view::npos) {
      out += svg.substr(at);
      break;
    }
    // npos is the largest value, so the comparison also holds when only one of the two was found.
    if (tip < title) {
      size_t end = svg.find('"', tip + kTip.size());
      // A missing quote carries npos on into close, so one test covers both failures; the rest is
      // then copied unchanged.
      size_t close = end == std::string_view::npos ? end : svg.find('>', end);
      if (close == std::string_view::npos) {
        out += svg.substr(at);
        break;
      }
      // Writes the tag up to the attribute, then what is left of the tag through its closing
      // bracket, then the tooltip as the element's first child. The text is copied as it stands,
      // because an attribute value in XML is already escaped.
      out += svg.substr(at, tip - at);
      out += svg.substr(end + 1, close + 1 - (end + 1));
      out += kOpen;
      out += svg.substr(tip + kTip.size(), end - (tip + kTip.size()));
      out += kClose;
      at = close + 1;
    } else {
      size_t end = svg.find(kClose, title);
      out += svg.substr(at, title - at);
      // Without a closing tag the end of the name is unknown, so the copy stops here.
      if (end == std::string_view::npos) break;
      at = end + kClose.size();
    }
  }
  return out;
}

// Written only beside a picture; without one, the section holds just the note.
constexpr const char* kGraphLegend =
    "<dl class=\"legend\">\n"
    "<dt>A box</dt><dd>a routine: the line a GOSUB goes to and the first remark of the "
    "routine; <i>main</i> is where the program starts. A click opens the line.</dd>\n"
    "<dt>An arrow from A to B</dt><dd>A calls B with GOSUB, itself or in the code it reaches "
    "by GOTO and by going on to the next line.</dd>\n"
    "<dt>A red box</dt><dd>a GOSUB to a line the program does not have.</dd>\n"
    "<dt>The group of routines not called</dt><dd>routines whose every GOSUB stands in code "
    "the program's flow does not reach from its start or from another routine: after an END, "
    "or reached only by an error trap or a RESUME.</dd>\n"
    "</dl>\n";

void appendGraph(std::string& out, const HtmlGraph& graph) {
  // The section is written even without a picture, so the bar's link to it has a target.
  out += "<section id=\"graph\"><h2>Subroutines</h2>\n";
  std::string svg = pageSvg(graph.svg);
  if (!svg.empty()) {
    out += kGraphLegend;
    out +=
        "<div class=\"zoom\"><button type=\"button\" data-zoom=\"out\" title=\"Smaller\">&#8722;"
        "</button><button type=\"button\" data-zoom=\"in\" title=\"Larger\">+</button>"
        "<button type=\"button\" data-zoom=\"fit\">Fit</button><button type=\"button\" "
        "data-zoom=\"actual\">Text size</button></div>\n<div class=\"graph\">\n";
    // Goes in as markup, while the note below passes through appendHtmlText.
    out += svg;
    out += "</div>\n";
  } else {
    out += "<p>";
    // Ours, with what dot said: UTF-8.
    appendHtmlText(out, graph.note.empty() ? std::string_view("No graph.") : graph.note,
                   TextCharset::Utf8);
    out += "</p>\n";
  }
  out += "</section>\n";
}

// A little more than the page takes, from what it shows (a line's markup,
// a reference's link and table row, a name's list of statements, a
// message), so that the page is written into one string, never copied to
// a larger one as it grows.
size_t pageSizeEstimate(const PageFacts& facts, const HtmlGraph& graph) {
  const ProgramModel& model = *facts.model;
  size_t size = 32768 + graph.svg.size() + pageStyle().size() + pageScript().size();
  // A line of 40 characters counts for 280 bytes. The sum is used only to reserve room, so a low
  // estimate costs a larger allocation and a copy, not a wrong page.
  for (std::string_view line : model.lines) size += 2 * line.size() + 200;
  for (const ModelName& name : model.names) size += 64 * name.statements.size();
  size += 180 * model.references.size();
  size += 300 * (facts.findings.size() + facts.diagnostics.size());
  return size;
}

}  // namespace

std::string htmlPage(const ProgramModel& model, const HtmlGraph& graph,
                     const HtmlPageInput& input) {
  PageFacts facts = pageFacts(model, input.findings, input.diagnostics);
  // Has to be in place before the append functions run, since they work from facts.
  facts.outside = input.outside;
  std::string out;
  out.reserve(pageSizeEstimate(facts, graph));
  appendHead(out, model);
  appendBar(out, facts);
  out += "<main>\n";
  appendSummary(out, facts);
  appendStopNotice(out, facts, input.reading);
  appendDiagnostics(out, facts);
  appendFindings(out, facts);
  appendListing(out, facts);
  appendStatements(out, facts);
  // These three calls stand for the bar's entries reserved, variables and io, in that order.
  appendNameTable(out, facts, NameCategory::ReservedWord);
  appendNameTable(out, facts, NameCategory::Variable);
  appendNameTable(out, facts, NameCategory::IoItem);
  appendGraph(out, graph);
  out += "</main>\n<script>";
  out += pageScript();
  out += "</script>\n</body>\n</html>\n";
  return out;
}

std::string htmlPage(const ProgramModel& model, const HtmlGraph& graph) {
  // The fields are given by position: findings, diagnostics, reading, outside. The notes of the
  // reading go in as findings and the rest stays at its defaults.
  return htmlPage(model, graph, HtmlPageInput{readingNotes(model), {}, {}, {}});
}

std::string htmlPage(const ProgramModel& model, const HtmlGraph& graph,
                     const std::vector<HtmlOutsideLink>& outside) {
  return htmlPage(model, graph, HtmlPageInput{readingNotes(model), {}, {}, outside});
}

}  // namespace korva
