#include "checks/routine_fates.h"

#include <algorithm>

#include "checks/flow_walk.h"
#include "reading/interpreter/keyword_tokens.h"

namespace korva {

namespace {

std::uint32_t statementCount(const ProgramFlow& flow) {
  return flow.lineStart.empty() ? 0 : flow.lineStart.back();
}

// The edges within a routine turned round: for each statement, those it
// can be reached from.
struct Predecessors {
  std::vector<std::uint32_t> start;  // per statement, its first entry in `from`; one more
  std::vector<std::uint32_t> from;
};

// The edges `take` accepts, turned round. Each statement's entries are
// counted at its own place, summed up to there, and filled from the back,
// so that each count ends as the statement's first entry.
template <typename Take>
Predecessors predecessorsOf(const ProgramFlow& flow, Take take) {
  const std::uint32_t count = statementCount(flow);
  Predecessors p;
  p.start.assign(count + 1, 0);
  for (size_t i = 0; i < flow.edges.size(); ++i) {
    if (flow.edges[i].to < count && take(i)) ++p.start[flow.edges[i].to];
  }
  for (std::uint32_t s = 1; s <= count; ++s) p.start[s] += p.start[s - 1];
  p.from.resize(p.start[count]);
  for (size_t i = flow.edges.size(); i-- > 0;) {
    const StatementEdge& e = flow.edges[i];
    if (e.to < count && take(i)) p.from[--p.start[e.to]] = e.from;
  }
  return p;
}

Predecessors predecessorsWithin(const ProgramFlow& flow, const std::vector<bool>& within) {
  return predecessorsOf(flow, [&](size_t i) { return within[i]; });
}

// The statements that reach a marked one: `marked` grows to all of them.
void markReaching(const Predecessors& p, std::vector<bool>& marked) {
  std::vector<std::uint32_t> work;
  for (std::uint32_t s = 0; s < marked.size(); ++s) {
    if (marked[s]) work.push_back(s);
  }
  while (!work.empty()) {
    const std::uint32_t t = work.back();
    work.pop_back();
    for (std::uint32_t i = p.start[t]; i < p.start[t + 1]; ++i) {
      if (!marked[p.from[i]]) {
        marked[p.from[i]] = true;
        work.push_back(p.from[i]);
      }
    }
  }
}

class Fates {
 public:
  explicit Fates(const ProgramModel& model)
      : flow_(model.flow),
        k_(keywordTokens()),
        count_(statementCount(flow_)),
        keywords_(statementKeywords(model)),
        canReturn_(count_, false) {}

  RoutineFates run() {
    findReturns();
    RoutineFates out;
    out.withinRoutine.resize(flow_.edges.size());
    for (size_t i = 0; i < flow_.edges.size(); ++i) {
      out.withinRoutine[i] = !isReturn(flow_.edges[i].from) && goesOn(flow_.edges[i]);
    }
    for (const FlowRoutine& r : flow_.routines) {
      out.routines.push_back({r.start, r.trap, r.start < count_ && canReturn_[r.start], false});
    }
    findEnds(out);
    return out;
  }

 private:
  bool callsWithoutFallingThrough(std::uint32_t s) const {
    if (keywords_[s] == k_.on) return false;  // out of range goes on
    for (const StatementEdge& e : edgesOf(flow_, s)) {
      if (e.kind == StatementEdgeKind::Call) return true;
    }
    return false;
  }

  // Statement s goes on after its call only when a routine it calls can
  // return (ON ... GOSUB goes on too when its number is out of range).
  bool goesOn(const StatementEdge& e) const {
    if (!staysInRoutine(e)) return false;
    if (e.kind != StatementEdgeKind::Next || !callsWithoutFallingThrough(e.from)) return true;
    for (const StatementEdge& call : edgesOf(flow_, e.from)) {
      if (call.kind == StatementEdgeKind::Call && call.to < count_ && canReturn_[call.to]) {
        return true;
      }
    }
    return false;
  }

  bool isReturn(std::uint32_t s) const { return keywords_[s] == k_.return_; }

  // The statements from which a RETURN can be reached within a routine,
  // found backwards from the RETURNs; a call's way on opens when the
  // routine it calls is found to return, so the callers are looked at
  // again then too.
  void findReturns() {
    const auto& edges = flow_.edges;
    const Predecessors before = predecessorsOf(flow_, [&](size_t i) {
      return staysInRoutine(edges[i]) || edges[i].kind == StatementEdgeKind::Call;
    });
    std::vector<std::uint32_t> work;
    auto reach = [&](std::uint32_t s) {
      if (!canReturn_[s]) {
        canReturn_[s] = true;
        work.push_back(s);
      }
    };
    for (std::uint32_t s = 0; s < count_; ++s) {
      if (isReturn(s)) reach(s);
    }
    while (!work.empty()) {
      const std::uint32_t t = work.back();
      work.pop_back();
      for (std::uint32_t i = before.start[t]; i < before.start[t + 1]; ++i) {
        const std::uint32_t s = before.from[i];
        if (!canReturn_[s] && goesOnToReturn(s)) reach(s);
      }
    }
  }

  // Some way on from statement s leads to a statement that can return.
  bool goesOnToReturn(std::uint32_t s) const {
    for (const StatementEdge& e : edgesOf(flow_, s)) {
      if (e.to < count_ && canReturn_[e.to] && goesOn(e)) return true;
    }
    return false;
  }

  // The routines that end the program, in rounds: each round finds the
  // statements from which every way within a routine ends the program
  // (at END, SYSTEM, RUN or CHAIN, or in a call of a routine found to end
  // it), and a routine ends it when its start reaches no other. A round
  // that finds a new one opens the next, for the routines that call it.
  void findEnds(RoutineFates& fates) const {
    // Only a routine that cannot return may end the program, and only
    // where the program has a statement that ends it.
    const bool someMay = std::any_of(fates.routines.begin(), fates.routines.end(),
                                     [](const RoutineFate& f) { return !f.returns; });
    if (!someMay || !anyEnd()) return;
    const Predecessors before = predecessorsWithin(flow_, fates.withinRoutine);
    std::vector<std::uint32_t> routineAt(count_, kNoStatement);
    for (std::uint32_t i = 0; i < fates.routines.size(); ++i) {
      if (fates.routines[i].start < count_) routineAt[fates.routines[i].start] = i;
    }
    std::vector<signed char> callsItself(fates.routines.size(), -1);
    for (bool found = true; found;) {
      found = false;
      std::vector<bool> ending(count_, false);
      for (std::uint32_t s = 0; s < count_; ++s) ending[s] = endsHere(s, fates, routineAt);
      markReaching(before, ending);
      std::vector<bool> open = ending;  // reaches a statement that does not end it
      open.flip();
      markReaching(before, open);
      for (std::uint32_t i = 0; i < fates.routines.size(); ++i) {
        RoutineFate& fate = fates.routines[i];
        if (fate.returns || fate.endsProgram || fate.start >= count_ || open[fate.start]) continue;
        if (callsItself[i] < 0) callsItself[i] = entersItself(fates, fate.start);
        if (callsItself[i]) continue;
        fate.endsProgram = found = true;
      }
    }
  }

  // The statements that end the program an exit handler ends.
  bool endsTheProgram(std::uint16_t t) const {
    return t == k_.end || t == k_.system || t == k_.run || t == k_.chain;
  }

  bool anyEnd() const {
    return std::any_of(keywords_.begin(), keywords_.end(),
                       [&](std::uint16_t t) { return endsTheProgram(t); });
  }

  bool endsHere(std::uint32_t s, const RoutineFates& fates,
                const std::vector<std::uint32_t>& routineAt) const {
    if (endsTheProgram(keywords_[s])) return true;
    for (const StatementEdge& e : edgesOf(flow_, s)) {
      if (e.kind == StatementEdgeKind::Call && e.to < count_ && routineAt[e.to] != kNoStatement &&
          fates.routines[routineAt[e.to]].endsProgram) {
        return true;
      }
    }
    return false;
  }

  // The routine's body calls it again, or sets a trap into it.
  bool entersItself(const RoutineFates& fates, std::uint32_t start) const {
    const std::vector<bool> body = routineBody(flow_, fates, {start});
    for (std::uint32_t s = 0; s < count_; ++s) {
      if (!body[s]) continue;
      for (const StatementEdge& e : edgesOf(flow_, s)) {
        const bool enters = e.kind == StatementEdgeKind::Call || e.kind == StatementEdgeKind::Trap;
        if (enters && e.to == start) return true;
      }
    }
    return false;
  }

  const ProgramFlow& flow_;
  const KeywordTokens& k_;
  const std::uint32_t count_;
  const std::vector<std::uint16_t> keywords_;
  std::vector<bool> canReturn_;
};

}  // namespace

RoutineFates routineFates(const ProgramModel& model) {
  if (model.flow.lineStart.empty()) return {};
  return Fates(model).run();
}

std::vector<bool> routineBody(const ProgramFlow& flow, const RoutineFates& fates,
                              const std::vector<std::uint32_t>& starts) {
  const StatementEdge* first = flow.edges.data();
  return walkFrom(flow, starts, [&](const StatementEdge& e) {
    return fates.withinRoutine[static_cast<size_t>(&e - first)];
  });
}

std::vector<std::uint32_t> firstRoutineHolding(const ProgramFlow& flow, const RoutineFates& fates) {
  const std::uint32_t count = statementCount(flow);
  std::vector<std::uint32_t> first(count, kNoStatement);
  std::vector<std::uint32_t> work;
  // A statement already held by an earlier routine leads only to
  // statements that routine holds too, so each statement is visited once.
  for (std::uint32_t i = 0; i < fates.routines.size(); ++i) {
    const std::uint32_t start = fates.routines[i].start;
    if (start >= count || first[start] != kNoStatement) continue;
    first[start] = i;
    work.push_back(start);
    while (!work.empty()) {
      const std::uint32_t s = work.back();
      work.pop_back();
      for (std::uint32_t e = flow.edgeStart[s]; e < flow.edgeStart[s + 1]; ++e) {
        const std::uint32_t to = flow.edges[e].to;
        if (!fates.withinRoutine[e] || to >= count || first[to] != kNoStatement) continue;
        first[to] = i;
        work.push_back(to);
      }
    }
  }
  return first;
}

std::vector<bool> reachingWithinRoutine(const ProgramFlow& flow, const RoutineFates& fates,
                                        std::uint32_t target) {
  std::vector<bool> marked(statementCount(flow), false);
  if (target >= marked.size()) return marked;
  marked[target] = true;
  markReaching(predecessorsWithin(flow, fates.withinRoutine), marked);
  return marked;
}

}  // namespace korva
