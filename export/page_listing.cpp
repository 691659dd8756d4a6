#include "export/page_listing.h"

#include <algorithm>
#include <span>

#include "export/export_text.h"
#include "export/html_text.h"

namespace korva {

namespace {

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

// A marked stretch of a listing line. The start tag is written only when
// the line is, so no tag is built and kept per span. Spans that start
// together keep the order of the kinds.
enum class SpanKind { Outside, Statement, Reference, Name, Remark };

struct Span {
  long column;
  long length;
  SpanKind kind;
  size_t index;  // in the outside links, the model's statements, references or names
};

// Every span of the listing, grouped by line and within a line by column.
struct ListingSpans {
  std::vector<Span> spans;
  std::vector<size_t> lineStart;  // spans of line i: lineStart[i] up to lineStart[i + 1]

  std::span<const Span> ofLine(size_t i) const {
    return std::span<const Span>(spans).subspan(lineStart[i], lineStart[i + 1] - lineStart[i]);
  }
};

struct LineSpan {
  size_t line;
  Span span;
};

std::vector<LineSpan> unorderedSpans(const PageFacts& facts) {
  const ProgramModel& model = *facts.model;
  std::vector<LineSpan> spans;
  auto add = [&](const SourcePlace& p, SpanKind kind, size_t index) {
    if (p.fileLine < 1 || static_cast<size_t>(p.fileLine) > model.lines.size() || p.length <= 0)
      return;
    spans.push_back({static_cast<size_t>(p.fileLine - 1), {p.column, p.length, kind, index}});
  };
  for (size_t i = 0; i < facts.outside.size(); ++i) {
    const HtmlOutsideLink& o = facts.outside[i];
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
    for (const SourcePlace& p : placesOf(model, model.names[n])) add(p, SpanKind::Name, n);
  }
  for (size_t l = 0; l < facts.lines.size(); ++l) {
    for (size_t r = 0; r < facts.lines[l].remarks.size(); ++r) {
      const RemarkRun& run = facts.lines[l].remarks[r];
      add({static_cast<long>(l) + 1, run.column, static_cast<int>(run.length)}, SpanKind::Remark,
          r);
    }
  }
  return spans;
}

// At one column the longer span first: FNA holds the FN of DEF FNA.
// A link to another page wins over what starts where it does.
bool comesBefore(const Span& x, const Span& y) {
  if (x.column != y.column) return x.column < y.column;
  bool xOut = x.kind == SpanKind::Outside, yOut = y.kind == SpanKind::Outside;
  return xOut != yOut ? xOut : x.length > y.length;
}

// Spans that compare equal keep their order. A line has a few spans: they
// are sorted in place with no buffer to allocate; a long line's many (a
// file of one huge line) by a sort that stays fast however many they are.
void sortLineSpans(std::vector<Span>::iterator first, std::vector<Span>::iterator last) {
  constexpr std::ptrdiff_t kFewSpans = 32;
  if (last - first > kFewSpans) {
    std::stable_sort(first, last, comesBefore);
    return;
  }
  for (auto it = first; it != last; ++it) {
    Span s = *it;
    auto hole = it;
    for (; hole != first && comesBefore(s, *(hole - 1)); --hole) *hole = *(hole - 1);
    *hole = s;
  }
}

// Groups the spans by line keeping their order (a counting sort), then
// orders each line's few spans by column.
ListingSpans listingSpans(const PageFacts& facts) {
  std::vector<LineSpan> unordered = unorderedSpans(facts);
  size_t lineCount = facts.lines.size();
  ListingSpans out;
  out.lineStart.assign(lineCount + 1, 0);
  for (const LineSpan& s : unordered) ++out.lineStart[s.line + 1];
  for (size_t i = 1; i < out.lineStart.size(); ++i) out.lineStart[i] += out.lineStart[i - 1];
  std::vector<size_t> next(out.lineStart.begin(), out.lineStart.end() - 1);
  out.spans.resize(unordered.size());
  for (const LineSpan& s : unordered) out.spans[next[s.line]++] = s.span;
  for (size_t i = 0; i < lineCount; ++i) {
    auto first = out.spans.begin() + static_cast<std::ptrdiff_t>(out.lineStart[i]);
    auto last = out.spans.begin() + static_cast<std::ptrdiff_t>(out.lineStart[i + 1]);
    sortLineSpans(first, last);
  }
  return out;
}

void appendReferenceTag(std::string& out, const PageFacts& facts, size_t reference) {
  const ModelReference& r = facts.model->references[reference];
  const PageTarget* target = facts.targetOf(reference);
  PageTargetState state = target ? target->state : PageTargetState::Missing;
  std::string_view kind = lineRefKindName(r.kind);
  switch (state) {
    case PageTargetState::Listed:
      out += "<a class=\"ref\" href=\"#";
      out += facts.statementAnchor.at(r.target);
      out += "\" title=\"";
      out += kind;
      out += "\">";
      return;
    case PageTargetState::None:
      out += "<a class=\"none\" title=\"";
      out += kind;
      out += " 0: none, no line\">";
      return;
    case PageTargetState::NotRead:
      out += "<a class=\"unread\" href=\"#";
      break;
    case PageTargetState::Missing:
    case PageTargetState::Invalid:
      out += "<a class=\"bad\" href=\"#";
      break;
  }
  if (target) appendTargetId(out, *target);
  out += "\" title=\"";
  out += kind;
  out += state == PageTargetState::Invalid   ? ": invalid statement number\">"
         : state == PageTargetState::NotRead ? ": not among the lines read before the stop\">"
                                             : ": no such statement\">";
}

// Writes the span's start tag and gives its end tag.
const char* appendOpenTag(std::string& out, const PageFacts& facts, const Span& s) {
  const ProgramModel& model = *facts.model;
  switch (s.kind) {
    case SpanKind::Outside: {
      const HtmlOutsideLink& link = facts.outside[s.index];
      out += "<a class=\"out\" href=\"";
      appendHtmlFileName(out, link.href);
      out += "\" title=\"";
      appendHtmlFileName(out, link.title);
      out += "\">";
      return "</a>";
    }
    case SpanKind::Statement: {
      const ModelStatement& statement = model.statements[s.index];
      const PageLine& line = facts.lines[static_cast<size_t>(statement.fileLine - 1)];
      if (line.target == kNoIndex || facts.targets[line.target].number != statement.number) {
        out += "<span class=\"def\">";
        return "</span>";
      }
      out += "<a class=\"def\" href=\"#S";
      appendNumber(out, statement.number);
      out += "\" title=\"who refers here\">";
      return "</a>";
    }
    case SpanKind::Reference:
      appendReferenceTag(out, facts, s.index);
      return "</a>";
    case SpanKind::Name:
      out += "<a class=\"";
      out += nameClass(model.names[s.index].category);
      out += "\" href=\"#N";
      appendNumber(out, static_cast<long>(s.index));
      out += "\">";
      return "</a>";
    case SpanKind::Remark:
      out += "<span class=\"rem\">";
      return "</span>";
  }
  return "";
}

void appendText(std::string& out, const PageFacts& facts, std::string_view text,
                std::span<const Span> spans) {
  const TextCharset charset = facts.model->charset;
  size_t at = 0;
  for (size_t k = 0; k < spans.size(); ++k) {
    const Span& s = spans[k];
    if (s.column < 1) continue;
    size_t start = static_cast<size_t>(s.column - 1);
    // A remark goes on after the REM that begins it.
    if (s.kind == SpanKind::Remark && start < at && start + static_cast<size_t>(s.length) > at)
      start = at;
    if (start < at || start >= text.size()) continue;  // overlaps the one before, or past the end
    size_t end = std::min(text.size(), static_cast<size_t>(s.column - 1 + s.length));
    // A name that starts inside the span before ("DEF FN" and FNA) ends it.
    if (k + 1 < spans.size() && spans[k + 1].kind != SpanKind::Remark) {
      auto next = static_cast<size_t>(std::max(1L, spans[k + 1].column) - 1);
      if (next > start && next < end) end = next;
    }
    if (start > at) appendHtmlText(out, text.substr(at, start - at), charset);
    const char* close = appendOpenTag(out, facts, s);
    appendHtmlText(out, text.substr(start, end - start), charset);
    out += close;
    at = end;
  }
  if (at < text.size()) appendHtmlText(out, text.substr(at), charset);
}

// The messages standing on a line, one to a line of the tooltip.
void appendMessages(std::string& out, const PageFacts& facts, const PageLine& line) {
  bool first = true;
  auto separate = [&] {
    if (!first) out += "&#10;";
    first = false;
  };
  for (size_t i : line.findings) {
    const PageFinding& f = facts.findings[i];
    separate();
    out += f.severity;
    out += ": ";
    appendHtmlText(out, f.text, facts.model->charset);
    out += " [";
    out += f.check;
    out += ']';
  }
  for (size_t i : line.diagnostics) {
    const PageDiagnostic& d = facts.diagnostics[i];
    separate();
    out += "analysis: ";
    appendHtmlText(out, d.text, facts.model->charset);
  }
}

void appendGutter(std::string& out, const PageFacts& facts, const PageLine& line) {
  if (line.target != kNoIndex) {
    const PageTarget& t = facts.targets[line.target];
    out += "<a class=\"rc\" href=\"#S";
    appendNumber(out, t.number);
    out += "\" title=\"";
    appendNumber(out, static_cast<long>(t.referrers.size()));
    out += t.referrers.size() == 1 ? " statement refers here\">" : " statements refer here\">";
    appendNumber(out, static_cast<long>(t.referrers.size()));
    out += "</a>";
  } else {
    out += "<span class=\"rc\"></span>";
  }
  if (line.findings.empty() && line.diagnostics.empty()) {
    out += "<span class=\"mk\"></span>";
    return;
  }
  out += line.findings.empty() ? "<a class=\"mk d\" href=\"#diagnostics\" title=\""
                               : "<a class=\"mk f\" href=\"#findings\" title=\"";
  appendMessages(out, facts, line);
  out += line.findings.empty() ? "\">&#9670;</a>" : "\">!</a>";
}

void appendLineClass(std::string& out, const PageFacts& facts, size_t i) {
  const PageLine& line = facts.lines[i];
  out += "<div class=\"line";
  if (line.target != kNoIndex) out += " tgt";
  if (!line.findings.empty()) out += " fnd";
  if (!line.diagnostics.empty()) out += " dia";
  if (static_cast<long>(i) == facts.linesRead) out += " stop";
  if (static_cast<long>(i) > facts.linesRead) out += " after";
  out += '"';
}

}  // namespace

void appendTargetId(std::string& out, const PageTarget& target) {
  switch (target.state) {
    case PageTargetState::Invalid:
      out += "invalid-";
      break;
    case PageTargetState::NotRead:
      out += "unread-";
      break;
    default:
      out += "missing-";
      break;
  }
  appendNumber(out, target.number);
}

void appendListing(std::string& out, const PageFacts& facts) {
  ListingSpans spans = listingSpans(facts);
  out += "<section id=\"listing\"><h2>Listing</h2>\n<div class=\"listing\"><div class=\"lines\">\n";
  for (size_t i = 0; i < facts.lines.size(); ++i) {
    appendLineClass(out, facts, i);
    out += " id=\"";
    out += facts.lines[i].anchor;
    out += "\"><span class=\"g\"><span class=\"fl\">";
    appendNumber(out, static_cast<long>(i + 1));
    out += "</span>";
    appendGutter(out, facts, facts.lines[i]);
    out += "</span>";
    appendText(out, facts, facts.model->lines[i], spans.ofLine(i));
    out += "</div>\n";
  }
  out += "</div></div></section>\n";
}

}  // namespace korva
