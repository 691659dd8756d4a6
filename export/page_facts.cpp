#include "export/page_facts.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "export/export_text.h"
#include "export/routine_titles.h"
#include "reading/interpreter/statements.h"

namespace korva {

namespace {

long targetKey(long number, PageTargetState state) {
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

PageTargetState stateOf(const PageFacts& f, const ModelReference& r) {
  if (r.off) return PageTargetState::None;
  if (r.invalid) return PageTargetState::Invalid;
  if (f.statementAnchor.count(r.target) != 0) return PageTargetState::Listed;
  return f.model->stop ? PageTargetState::NotRead : PageTargetState::Missing;
}

// The targets in number order, listed ones first; each referring
// statement once, in file order.
void gatherTargets(PageFacts& f, std::unordered_map<long, size_t>& index) {
  std::vector<const ModelReference*> refs;
  for (const ModelReference& r : f.model->references) refs.push_back(&r);
  auto rank = [&](const ModelReference* r) {
    PageTargetState s = stateOf(f, *r);
    return std::pair(s != PageTargetState::Listed, targetKey(r->target, s));
  };
  std::stable_sort(refs.begin(), refs.end(), [&](const ModelReference* a, const ModelReference* b) {
    return rank(a) < rank(b);
  });
  std::unordered_set<long> sources;
  for (const ModelReference* r : refs) {
    PageTargetState state = stateOf(f, *r);
    long key = targetKey(r->target, state);
    auto [it, added] = index.emplace(key, f.targets.size());
    if (added) {
      f.targets.push_back({r->target, state, 0, {}});
      sources.clear();
      if (state == PageTargetState::Listed) f.listedTargets = f.targets.size();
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

// The remarks as the interpreter reads them: the text after REM or '.
void findRemarks(PageFacts& f) {
  for (const ModelCodeLine& line : f.model->code) {
    if (line.fileLine < 1 || static_cast<size_t>(line.fileLine) > f.lines.size()) continue;
    for (const Piece& piece : line.reading.pieces) {
      if (piece.kind != PieceKind::Remark || piece.length == 0) continue;
      f.lines[static_cast<size_t>(line.fileLine - 1)].remarks.push_back(
          {static_cast<long>(piece.column), static_cast<long>(piece.length)});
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

// The file line that defines a name: its DIM, DEF FN or COMMON, or else
// the first place it is used.
long definitionLine(const ProgramModel& model, const ModelName& name) {
  for (const NameUse& use : name.uses) {
    if (use.declared) return use.place.fileLine;
  }
  const std::optional<SourcePlace> first = firstPlaceOf(model, name);
  return first ? first->fileLine : 0;
}

void sortNames(PageFacts& f) {
  const ProgramModel& model = *f.model;
  f.nameDefinition.resize(model.names.size());
  for (size_t n = 0; n < model.names.size(); ++n) {
    const ModelName& name = model.names[n];
    f.nameDefinition[n] = definitionLine(model, name);
    switch (name.category) {
      case NameCategory::ReservedWord:
        f.reservedWords.push_back(n);
        break;
      case NameCategory::Variable:
        f.variables.push_back(n);
        break;
      case NameCategory::IoItem:
        f.ioItems.push_back(n);
        break;
    }
  }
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

std::vector<PageFinding> readingNotes(const ProgramModel& model) {
  std::vector<PageFinding> out;
  for (const ModelDiagnostic& d : model.diagnostics) {
    out.push_back({d.fileLine, 0, std::string(loadNoteKindName(d.kind)),
                   std::string(noteSeverityName(d.severity)), d.text});
  }
  return out;
}

const PageTarget* PageFacts::targetOf(const ModelReference& r) const {
  PageTargetState state = stateOf(*this, r);
  auto first = targets.begin();
  auto last = targets.begin() + static_cast<std::ptrdiff_t>(listedTargets);
  if (state != PageTargetState::Listed) {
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
