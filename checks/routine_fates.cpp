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

// The statements of a program in strongly connected parts along the edges
// within a routine (each statement of a part reaches every other), found
// by Tarjan's method without recursion; per statement, its part. A part
// is numbered after every part it leads to, so a statement reaches
// another of a different part only when its part's number is the higher;
// walking the statements and their edges `backwards` numbers the parts in
// another such order.
std::vector<std::uint32_t> stronglyConnectedParts(const ProgramFlow& flow,
                                                  const std::vector<bool>& within,
                                                  std::uint32_t& parts, bool backwards = false) {
  const std::uint32_t count = statementCount(flow);
  std::vector<std::uint32_t> part(count, kNoStatement), order(count, kNoStatement), low(count);
  std::vector<std::uint32_t> open, path;    // statements not yet in a part; the walk's way down
  std::vector<std::uint32_t> taken(count);  // per statement, how many of its edges are looked at
  std::uint32_t seen = 0;
  parts = 0;
  auto enter = [&](std::uint32_t s) {
    order[s] = low[s] = seen++;
    taken[s] = 0;
    open.push_back(s);
    path.push_back(s);
  };
  auto edgeAt = [&](std::uint32_t s, std::uint32_t k) {
    return backwards ? flow.edgeStart[s + 1] - 1 - k : flow.edgeStart[s] + k;
  };
  for (std::uint32_t r = 0; r < count; ++r) {
    const std::uint32_t root = backwards ? count - 1 - r : r;
    if (order[root] != kNoStatement) continue;
    enter(root);
    while (!path.empty()) {
      const std::uint32_t s = path.back();
      const std::uint32_t edges = flow.edgeStart[s + 1] - flow.edgeStart[s];
      bool deeper = false;
      for (; taken[s] < edges && !deeper; ++taken[s]) {
        const std::uint32_t e = edgeAt(s, taken[s]), t = flow.edges[e].to;
        if (!within[e] || t >= count) continue;
        if (order[t] == kNoStatement) {
          enter(t);
          deeper = true;
        } else if (part[t] == kNoStatement) {
          low[s] = std::min(low[s], order[t]);
        }
      }
      if (deeper) continue;
      path.pop_back();
      if (!path.empty()) low[path.back()] = std::min(low[path.back()], low[s]);
      if (low[s] != order[s]) continue;
      for (std::uint32_t t = kNoStatement; t != s;) {
        t = open.back();
        open.pop_back();
        part[t] = parts;
      }
      ++parts;
    }
  }
  return part;
}

// Which parts of the statements reach a statement that ends the program
// (END, SYSTEM, RUN, CHAIN, or a call of a routine that ends it), which
// reach only parts that do (all ends), and so which routines end it: the
// least solution of those rules, each fact found once. A part all ends
// when it reaches an end and every part it leads to all ends, counted
// down as they are found.
class EndingParts {
 public:
  // `part` numbers the parts, `count` of them (stronglyConnectedParts).
  EndingParts(const ProgramFlow& flow, const std::vector<bool>& within,
              std::vector<std::uint32_t> part, std::uint32_t count)
      : part_(std::move(part)) {
    reaches_.assign(count, false);
    allEnd_.assign(count, false);
    waiting_.assign(count, 1);  // the part's own end, and each edge out of it
    routinesAt_.resize(count);
    before_.resize(count);
    for (size_t i = 0; i < flow.edges.size(); ++i) {
      const StatementEdge& e = flow.edges[i];
      if (!within[i] || e.from >= part_.size() || e.to >= part_.size()) continue;
      const std::uint32_t from = part_[e.from], to = part_[e.to];
      if (from == to) continue;
      ++waiting_[from];
      before_[to].push_back(from);
    }
  }

  std::uint32_t partOf(std::uint32_t s) const { return part_[s]; }

  void addRoutine(std::uint32_t routine, std::uint32_t part) {
    routinesAt_[part].push_back(routine);
    if (routine >= callers_.size()) callers_.resize(routine + 1);
  }

  void addCaller(std::uint32_t routine, std::uint32_t part) {
    if (routine < callers_.size()) callers_[routine].push_back(part);
  }

  void reachesAnEnd(std::uint32_t part) {
    if (reaches_[part]) return;
    reaches_[part] = true;
    work_.push_back({part, false});
  }

  // Works the facts out; `ends(routine)` is told of each routine whose
  // start all ends, and says whether it ends the program.
  template <typename Ends>
  void settle(Ends ends) {
    while (!work_.empty()) {
      const auto [part, all] = work_.back();
      work_.pop_back();
      if (!all) {
        countDown(part);
        for (std::uint32_t p : before_[part]) reachesAnEnd(p);
        continue;
      }
      for (std::uint32_t p : before_[part]) countDown(p);
      for (std::uint32_t r : routinesAt_[part]) {
        if (!ends(r)) continue;
        for (std::uint32_t caller : callers_[r]) reachesAnEnd(caller);
      }
    }
  }

 private:
  void countDown(std::uint32_t part) {
    if (--waiting_[part] == 0 && !allEnd_[part]) {
      allEnd_[part] = true;
      work_.push_back({part, true});
    }
  }

  struct Fact {
    std::uint32_t part;
    bool all;  // it all ends; else it reaches an end
  };

  std::vector<std::uint32_t> part_;
  std::vector<bool> reaches_, allEnd_;
  std::vector<std::uint32_t> waiting_;
  std::vector<std::vector<std::uint32_t>> before_, routinesAt_, callers_;
  std::vector<Fact> work_;
};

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

  // The routines that end the program: those from whose start every way
  // within the routine can still reach a statement that ends it (END,
  // SYSTEM, RUN or CHAIN, or a call of a routine that ends it), and whose
  // body does not enter it again. Worked out on the strongly connected
  // parts of the statements, whose statements reach the same ones, as the
  // least solution of those rules: each part and each routine is settled
  // once, however deep the routines that end the program call each other.
  void findEnds(RoutineFates& fates) const {
    // Only a routine that cannot return may end the program, and only
    // where the program has a statement that ends it.
    const bool someMay = std::any_of(fates.routines.begin(), fates.routines.end(),
                                     [](const RoutineFate& f) { return !f.returns; });
    if (!someMay || !anyEnd()) return;
    WithinReach reach(flow_, fates);
    EndingParts parts(flow_, fates.withinRoutine, reach.parts(), reach.partCount());
    for (std::uint32_t s = 0; s < count_; ++s) {
      if (endsTheProgram(keywords_[s])) parts.reachesAnEnd(parts.partOf(s));
    }
    std::vector<std::vector<std::uint32_t>> enteredFrom(fates.routines.size());
    addRoutines(fates, parts, enteredFrom);
    parts.settle([&](std::uint32_t routine) {
      RoutineFate& fate = fates.routines[routine];
      if (entersItself(fates, routine, reach, enteredFrom)) return false;
      fate.endsProgram = true;
      return true;
    });
  }

  // The routines that may end the program, at the part of their start, and
  // the parts of the statements that call them.
  void addRoutines(const RoutineFates& fates, EndingParts& parts,
                   std::vector<std::vector<std::uint32_t>>& enteredFrom) const {
    std::vector<std::uint32_t> routineAt(count_, kNoStatement);
    for (std::uint32_t i = 0; i < fates.routines.size(); ++i) {
      const RoutineFate& fate = fates.routines[i];
      if (fate.start < count_) routineAt[fate.start] = i;
      if (!fate.returns && fate.start < count_) parts.addRoutine(i, parts.partOf(fate.start));
    }
    for (const StatementEdge& e : flow_.edges) {
      if (e.from >= count_ || e.to >= count_ || routineAt[e.to] == kNoStatement) continue;
      if (e.kind == StatementEdgeKind::Call) parts.addCaller(routineAt[e.to], parts.partOf(e.from));
      if (e.kind == StatementEdgeKind::Call || e.kind == StatementEdgeKind::Trap) {
        enteredFrom[routineAt[e.to]].push_back(e.from);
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

  // The routine's body calls it again, or sets a trap into it: one of the
  // statements that enter it is reached from its start.
  bool entersItself(const RoutineFates& fates, std::uint32_t routine, WithinReach& reach,
                    const std::vector<std::vector<std::uint32_t>>& enteredFrom) const {
    return reach.reachesAny(fates.routines[routine].start, enteredFrom[routine]);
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

WithinReach::WithinReach(const ProgramFlow& flow, const RoutineFates& fates)
    : flow_(flow), within_(fates.withinRoutine) {
  std::uint32_t same = 0;
  first_ = stronglyConnectedParts(flow, within_, parts_);
  second_ = stronglyConnectedParts(flow, within_, same, true);
  walked_.assign(first_.size(), 0);
  sought_.assign(first_.size(), 0);
}

bool WithinReach::mayReach(std::uint32_t from, std::uint32_t to) const {
  return first_[from] == first_[to] || (first_[from] > first_[to] && second_[from] > second_[to]);
}

bool WithinReach::reachesAny(std::uint32_t from, const std::vector<std::uint32_t>& targets) {
  const auto count = static_cast<std::uint32_t>(first_.size());
  if (from >= count) return false;
  const std::uint32_t walk = ++walk_;
  std::uint32_t lowest = kNoStatement, lowestSecond = kNoStatement;
  for (std::uint32_t t : targets) {
    if (t >= count || !mayReach(from, t)) continue;
    if (first_[t] == first_[from]) return true;  // `from` itself, or its part
    sought_[t] = walk;
    lowest = std::min(lowest, first_[t]);
    lowestSecond = std::min(lowestSecond, second_[t]);
  }
  if (lowest == kNoStatement) return false;
  work_.assign(1, from);
  walked_[from] = walk;
  while (!work_.empty()) {
    const std::uint32_t s = work_.back();
    work_.pop_back();
    for (std::uint32_t i = flow_.edgeStart[s]; i < flow_.edgeStart[s + 1]; ++i) {
      const std::uint32_t to = flow_.edges[i].to;
      if (!within_[i] || to >= count || walked_[to] == walk) continue;
      if (first_[to] < lowest || second_[to] < lowestSecond) continue;
      if (sought_[to] == walk) return true;
      walked_[to] = walk;
      work_.push_back(to);
    }
  }
  return false;
}

}  // namespace korva
