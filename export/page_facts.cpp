/*
 * Gathers from a program model the facts the page is written from: anchors, targets and who refers
 * to them, remarks, routines, names and messages. pageFacts fills one PageFacts in steps that read
 * what earlier ones left: the anchors decide which targets are listed, and the sort puts those in
 * front, so marking lines and finding routines need only that leading part. The facts point into
 * the model, which must outlive them and keep its references where they are.
 */
#include "export/page_facts.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <unordered_set>

#include "export/export_text.h"
#include "export/html_text.h"
#include "export/routine_titles.h"
#include "reading/interpreter/statements.h"

namespace korva {

namespace {

// The state, 0 to 4, fits within the factor of 8, so keys sort by number and then by state. One
// number in two states gives two keys: 0 as a missing line is 1, 0 meaning "none" is 4.
long targetKey(long number, PageTargetState state) {
  return number * 8 + static_cast<long>(state);
}

std::string anchorOf(char kind, long number) {
  std::string anchor(1, kind);
  appendNumber(anchor, number);
  return anchor;
}

void anchorLines(PageFacts& f) {
  const ProgramModel& model = *f.model;
  f.lines.resize(model.lines.size());
  for (size_t i = 0; i < f.lines.size(); ++i)
    f.lines[i].anchor = anchorOf('F', static_cast<long>(i + 1));
  f.statementAnchor.reserve(model.statements.size());
  for (const ModelStatement& s : model.statements) {
    if (s.fileLine < 1 || static_cast<size_t>(s.fileLine) > f.lines.size()) continue;
    std::string& lineAnchor = f.lines[static_cast<size_t>(s.fileLine - 1)].anchor;
    if (s.place.length > 0) {
      auto [it, added] = f.statementAnchor.try_emplace(s.number);
      if (added) lineAnchor = it->second = anchorOf('L', s.number);
    } else {
      // With no number in the text to link to, the statement is reached through the anchor its
      // line has at this point.
      f.statementAnchor.emplace(s.number, lineAnchor);
    }
  }
}

// The order of the tests matters: a 0 that means "none" and an invalid number are settled before
// the lookup. A number not found counts as missing only if no stop cut the reading short; after a
// stop it may stand further down.
PageTargetState stateOf(const PageFacts& f, const ModelReference& r) {
  if (r.off) return PageTargetState::None;
  if (r.invalid) return PageTargetState::Invalid;
  if (f.statementAnchor.count(r.target) != 0) return PageTargetState::Listed;
  return f.model->stop ? PageTargetState::NotRead : PageTargetState::Missing;
}

// A reference with the state of its target, worked out once for the sort.
struct RankedReference {
  bool unlisted;
  long key;  // targetKey of its target
  PageTargetState state;
  size_t index;  // in the model's references
};

std::vector<RankedReference> rankedReferences(const PageFacts& f) {
  const std::vector<ModelReference>& refs = f.model->references;
  std::vector<RankedReference> ranked(refs.size());
  for (size_t i = 0; i < refs.size(); ++i) {
    PageTargetState s = stateOf(f, refs[i]);
    ranked[i] = {s != PageTargetState::Listed, targetKey(refs[i].target, s), s, i};
  }
  // Being stable, the sort leaves references to one target in the model's order, and the referrers
  // are later collected in that order.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const RankedReference& a, const RankedReference& b) {
                     return std::tie(a.unlisted, a.key) < std::tie(b.unlisted, b.key);
                   });
  return ranked;
}

// The targets in number order, listed ones first; each referring
// statement once, in file order. Each reference learns its target.
void gatherTargets(PageFacts& f) {
  const std::vector<ModelReference>& refs = f.model->references;
  f.referenceTarget.assign(refs.size(), kNoIndex);
  std::unordered_set<long> sources;  // of the target being gathered
  long key = 0;
  for (const RankedReference& ranked : rankedReferences(f)) {
    const ModelReference& r = refs[ranked.index];
    // 0 is itself a possible key (number 0, listed), so the empty list, not the key, tells the
    // first round.
    if (f.targets.empty() || ranked.key != key) {
      // Erased one by one: clearing the set would wipe all its buckets.
      if (!f.targets.empty())
        for (const ModelReference* done : f.targets.back().referrers) sources.erase(done->source);
      f.targets.push_back({r.target, ranked.state, 0, {}});
      key = ranked.key;
      // Unlisted targets sort last, so the final value is the length of the listed part.
      if (ranked.state == PageTargetState::Listed) f.listedTargets = f.targets.size();
    }
    f.referenceTarget[ranked.index] = f.targets.size() - 1;
    // A statement naming the same target twice is one referrer, yet both of its references learn
    // the target above.
    if (sources.insert(r.source).second) f.targets.back().referrers.push_back(&r);
  }
}

void markTargetLines(PageFacts& f) {
  std::unordered_map<long, long> lineOf;
  for (const ModelStatement& s : f.model->statements) {
    // emplace keeps the first line of a repeated number, the same one that anchorLines gave the L
    // anchor.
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
      // A REM with nothing after it gets no run, so the listing has no empty span to mark.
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
    // A target reached only by jumps is no routine. Those kept stay in number order, as the listed
    // targets are.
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
  // 0 stands for a name with no place at all; lineAnchor turns it into the listing as a whole.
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

// pageFacts does not add these notes itself; a caller that wants them on the page passes them in
// among the findings.
std::vector<PageFinding> readingNotes(const ProgramModel& model) {
  std::vector<PageFinding> out;
  for (const ModelDiagnostic& d : model.diagnostics) {
    out.push_back({d.fileLine, 0, std::string(loadNoteKindName(d.kind)),
                   std::string(noteSeverityName(d.severity)), d.text});
  }
  return out;
}

const PageTarget* PageFacts::targetOf(size_t reference) const {
  // The index must be one of the model's references. Once gatherTargets has run, each of them has
  // a target.
  size_t t = referenceTarget[reference];
  return t == kNoIndex ? nullptr : &targets[t];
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
  gatherTargets(f);
  markTargetLines(f);
  findRemarks(f);
  gatherRoutines(f);
  sortNames(f);
  placeMessages(f);
  return f;
}

}  // namespace korva
