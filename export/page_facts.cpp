#include "export/page_facts.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "checks/check_registry.h"
#include "checks/code_text.h"
#include "checks/program_flow.h"
#include "export/basic_line.h"
#include "export/export_text.h"
#include "export/routine_titles.h"

namespace korva {

namespace {

// The words of OPEN's and FIELD's syntax that the 1986 analysis records
// among the input/output items ("OPEN F$ FOR APPEND AS 1"): reserved words
// to a reader, listed with them.
constexpr std::array<std::string_view, 3> kRecordedSyntaxWords = {"AS", "OUTPUT", "APPEND"};

bool isSyntaxWord(const ModelName& name) {
  if (name.category != NameCategory::IoItem) return false;
  std::string_view text = trimmedName(name.text);
  return std::find(kRecordedSyntaxWords.begin(), kRecordedSyntaxWords.end(), text) !=
         kRecordedSyntaxWords.end();
}

long targetKey(long number, TargetState state) {
  return number * 8 + static_cast<long>(state);
}

void anchorLines(PageFacts& f) {
  const ProgramModel& model = *f.model;
  f.lines.resize(model.lines.size());
  for (size_t i = 0; i < f.lines.size(); ++i) f.lines[i].anchor = "F" + std::to_string(i + 1);
  for (const ModelStatement& s : model.statements) {
    if (s.fileLine < 1 || static_cast<size_t>(s.fileLine) > f.lines.size()) continue;
    std::string& lineAnchor = f.lines[static_cast<size_t>(s.fileLine - 1)].anchor;
    if (s.place.length > 0 &&
        f.statementAnchor.emplace(s.number, "L" + std::to_string(s.number)).second) {
      lineAnchor = "L" + std::to_string(s.number);
    } else if (s.place.length == 0) {
      f.statementAnchor.emplace(s.number, lineAnchor);
    }
  }
}

TargetState stateOf(const PageFacts& f, const ModelReference& r) {
  if (r.target == 0 && zeroMeansNone(r.kind)) return TargetState::None;
  if (r.invalid) return TargetState::Invalid;
  if (f.statementAnchor.count(r.target) != 0) return TargetState::Listed;
  return f.model->stop ? TargetState::NotRead : TargetState::Missing;
}

// The targets in number order, listed ones first; each referring
// statement once, in file order.
void gatherTargets(PageFacts& f, std::unordered_map<long, size_t>& index) {
  std::vector<const ModelReference*> refs;
  for (const ModelReference& r : f.model->references) refs.push_back(&r);
  auto rank = [&](const ModelReference* r) {
    TargetState s = stateOf(f, *r);
    return std::pair(s != TargetState::Listed, targetKey(r->target, s));
  };
  std::stable_sort(refs.begin(), refs.end(), [&](const ModelReference* a, const ModelReference* b) {
    return rank(a) < rank(b);
  });
  std::unordered_set<long> sources;
  for (const ModelReference* r : refs) {
    TargetState state = stateOf(f, *r);
    long key = targetKey(r->target, state);
    auto [it, added] = index.emplace(key, f.targets.size());
    if (added) {
      f.targets.push_back({r->target, state, 0, {}});
      sources.clear();
      if (state == TargetState::Listed) f.listedTargets = f.targets.size();
    }
    if (sources.insert(r->source).second) f.targets[it->second].referrers.push_back(r);
  }
}

void markTargetLines(PageFacts& f) {
  std::unordered_map<long, long> lineOf;
  for (const ModelStatement& s : f.model->statements) {
    if (s.place.length > 0) lineOf.emplace(s.number, s.fileLine);
  }
  for (size_t t = 0; t < f.listedTargets; ++t) {
    auto it = lineOf.find(f.targets[t].number);
    if (it == lineOf.end() || it->second < 1 || static_cast<size_t>(it->second) > f.lines.size())
      continue;
    f.lines[static_cast<size_t>(it->second - 1)].target = t;
    f.targets[t].fileLine = it->second;
  }
}

void findRemarks(PageFacts& f) {
  for (size_t i = 0; i < f.lines.size(); ++i) {
    const std::string& text = f.model->lines[i];
    std::vector<TextPart> parts = textParts(text);
    for (size_t c = 0; c < parts.size();) {
      if (parts[c] != TextPart::Remark) {
        ++c;
        continue;
      }
      size_t end = c;
      while (end < parts.size() && parts[end] == TextPart::Remark) ++end;
      f.lines[i].remarks.push_back({static_cast<long>(c) + 1, static_cast<long>(end - c)});
      c = end;
    }
  }
}

void gatherRoutines(PageFacts& f) {
  std::vector<long> starts;
  for (size_t t = 0; t < f.listedTargets; ++t) {
    const PageTarget& target = f.targets[t];
    size_t callers = 0;
    for (const ModelReference* r : target.referrers) callers += isCallKind(r->kind) ? 1 : 0;
    if (callers == 0) continue;
    f.routines.push_back({target.number, "", callers});
    starts.push_back(target.number);
  }
  auto titles = routineTitles(*f.model, starts);
  for (PageRoutine& r : f.routines) {
    auto it = titles.find(r.start);
    if (it != titles.end()) r.title = it->second;
  }
}

// The file line that defines a name: its DEF FN or DIM, or else the first
// place it is used.
long definitionLine(const ProgramModel& model, const ModelName& name) {
  for (const SourcePlace& p : name.places) {
    if (p.fileLine < 1 || static_cast<size_t>(p.fileLine) > model.lines.size()) continue;
    std::string_view line = model.lines[static_cast<size_t>(p.fileLine - 1)];
    if (followsDef(line, p.column) || inDimStatement(line, p.column)) return p.fileLine;
  }
  return name.places.empty() ? 0 : name.places.front().fileLine;
}

void sortNames(PageFacts& f) {
  const ProgramModel& model = *f.model;
  f.nameDefinition.resize(model.names.size());
  for (size_t n = 0; n < model.names.size(); ++n) {
    const ModelName& name = model.names[n];
    f.nameDefinition[n] = definitionLine(model, name);
    if (name.category == NameCategory::ReservedWord || isSyntaxWord(name)) {
      f.reservedWords.push_back(n);
    } else {
      (name.category == NameCategory::Variable ? f.variables : f.ioItems).push_back(n);
    }
  }
  std::stable_sort(f.reservedWords.begin(), f.reservedWords.end(), [&](size_t a, size_t b) {
    return trimmedName(model.names[a].text) < trimmedName(model.names[b].text);
  });
}

void placeMessages(PageFacts& f) {
  auto onLine = [&](long fileLine) -> PageLine* {
    if (fileLine < 1 || static_cast<size_t>(fileLine) > f.lines.size()) return nullptr;
    return &f.lines[static_cast<size_t>(fileLine - 1)];
  };
  for (size_t i = 0; i < f.findings.size(); ++i) {
    if (PageLine* l = onLine(f.findings[i].fileLine)) l->findings.push_back(i);
  }
  for (size_t i = 0; i < f.diagnostics.size(); ++i) {
    if (PageLine* l = onLine(f.diagnostics[i].fileLine)) l->diagnostics.push_back(i);
  }
}

}  // namespace

std::vector<PageDiagnostic> analysisDiagnostics(const ProgramModel& model) {
  std::vector<PageDiagnostic> out;
  for (const ModelDiagnostic& d : model.diagnostics)
    out.push_back({d.fileLine, std::string(diagnosticKindName(d.kind)), d.text});
  return out;
}

std::vector<PageFinding> defaultFindings(const ProgramModel& model) {
  std::vector<PageFinding> out;
  if (model.stop) return out;
  for (const ReportedFinding& f : runChecks(model, chooseChecks({}, {}).checks)) {
    out.push_back({f.finding.fileLine, f.finding.column, std::string(f.check->name),
                   std::string(severityName(f.check->severity)), f.finding.text});
  }
  return out;
}

const PageTarget* PageFacts::targetOf(const ModelReference& r) const {
  TargetState state = stateOf(*this, r);
  auto first = targets.begin();
  auto last = targets.begin() + static_cast<std::ptrdiff_t>(listedTargets);
  if (state != TargetState::Listed) {
    first = last;
    last = targets.end();
  }
  auto it = std::lower_bound(
      first, last, targetKey(r.target, state),
      [](const PageTarget& t, long key) { return targetKey(t.number, t.state) < key; });
  return it != last && it->number == r.target && it->state == state ? &*it : nullptr;
}

std::string PageFacts::lineAnchor(long fileLine) const {
  if (fileLine < 1 || static_cast<size_t>(fileLine) > lines.size()) return "listing";
  return lines[static_cast<size_t>(fileLine - 1)].anchor;
}

PageFacts pageFacts(const ProgramModel& model, std::vector<PageFinding> findings,
                    std::vector<PageDiagnostic> diagnostics) {
  PageFacts f;
  f.model = &model;
  f.findings = std::move(findings);
  f.diagnostics = std::move(diagnostics);
  f.linesRead = static_cast<long>(model.lines.size());
  if (model.stop && model.stop->fileLine >= 1) f.linesRead = model.stop->fileLine - 1;
  anchorLines(f);
  std::unordered_map<long, size_t> index;
  gatherTargets(f, index);
  markTargetLines(f);
  findRemarks(f);
  gatherRoutines(f);
  sortNames(f);
  placeMessages(f);
  return f;
}

}  // namespace korva
