#include "checks/falls_into.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "checks/flow_walk.h"
#include "checks/routine_fates.h"

namespace korva {

namespace {

// A routine that runs on into the first line of another, and the
// statement from which it does.
struct RunOn {
  std::uint32_t routine = 0;
  std::uint32_t from = 0;
};

class FallsInto {
 public:
  explicit FallsInto(const ProgramModel& model)
      : model_(model),
        fates_(routineFates(model)),
        first_(firstRoutineHolding(model.flow, fates_)) {}

  const RoutineFates& fates() const { return fates_; }

  // The first routine (in their order) other than `into` that runs on
  // into it from one of `froms` (ascending), passing over a routine that
  // is only a heading of it.
  std::optional<RunOn> firstInto(std::uint32_t into, const std::vector<std::uint32_t>& froms) {
    std::uint32_t earliest = kNoStatement;
    for (std::uint32_t x : froms) earliest = std::min(earliest, first_[x]);
    if (earliest == kNoStatement) return std::nullopt;
    if (earliest != into && !onlyAHeading(earliest, into))
      return RunOn{earliest, firstHeld(earliest, froms)};
    // Rare: the first is passed over; look at every routine that holds one.
    std::vector<std::vector<bool>> reaching;
    for (std::uint32_t x : froms) reaching.push_back(reachingWithinRoutine(model_.flow, fates_, x));
    for (std::uint32_t i = earliest + 1; i < fates_.routines.size(); ++i) {
      const std::uint32_t start = fates_.routines[i].start;
      if (i == into) continue;
      for (size_t k = 0; k < froms.size(); ++k) {
        if (!reaching[k][start]) continue;
        if (onlyAHeading(i, into)) break;
        return RunOn{i, froms[k]};
      }
    }
    return std::nullopt;
  }

 private:
  // The first of `froms` the first routine to hold any holds.
  std::uint32_t firstHeld(std::uint32_t routine, const std::vector<std::uint32_t>& froms) const {
    for (std::uint32_t x : froms) {
      if (first_[x] == routine) return x;
    }
    return froms.front();
  }

  // The routine runs nothing of its own before the other: its first lines
  // are remarks, a heading that GOSUB names as well as the code after it.
  // What the routine reaches through statements that run nothing must be
  // the other routine's code; the rest of its body is then the other's too.
  bool onlyAHeading(std::uint32_t routine, std::uint32_t other) {
    const std::uint32_t otherStart = fates_.routines[other].start;
    for (std::uint32_t s : codeReachedFrom(fates_.routines[routine].start)) {
      if (s != otherStart && !reach().reaches(otherStart, s)) return false;
    }
    return true;
  }

  // The statements that run something, reached from `start` through
  // statements that run nothing (start itself when it runs something).
  std::vector<std::uint32_t> codeReachedFrom(std::uint32_t start) const {
    const ProgramFlow& flow = model_.flow;
    std::vector<std::uint32_t> code, work = {start};
    std::set<std::uint32_t> seen = {start};
    while (!work.empty()) {
      const std::uint32_t s = work.back();
      work.pop_back();
      if (!runsNothing(model_, s)) {
        code.push_back(s);
        continue;
      }
      for (std::uint32_t e = flow.edgeStart[s]; e < flow.edgeStart[s + 1]; ++e) {
        const std::uint32_t to = flow.edges[e].to;
        if (!fates_.withinRoutine[e] || to >= first_.size()) continue;
        if (seen.insert(to).second) work.push_back(to);
      }
    }
    return code;
  }

  const ProgramModel& model_;
  RoutineFates fates_;
  std::vector<std::uint32_t> first_;
  // Whether a routine's body holds a statement: made when first asked, as
  // most programs have no routine that runs on into another.
  WithinReach& reach() {
    if (!reach_) reach_.emplace(model_.flow, fates_);
    return *reach_;
  }
  std::optional<WithinReach> reach_;
};

}  // namespace

std::vector<Finding> checkFallsInto(const ProgramModel& model) {
  FallsInto falls(model);
  const auto& routines = falls.fates().routines;
  std::map<std::uint32_t, std::uint32_t> starts;  // start -> routine
  for (std::uint32_t i = 0; i < routines.size(); ++i) starts[routines[i].start] = i;
  // The statements that run on into the first line of a routine, by that
  // routine's start, in ascending order.
  std::map<std::uint32_t, std::vector<std::uint32_t>> into;
  // A call whose routine cannot return does not run on.
  for (size_t i = 0; i < model.flow.edges.size(); ++i) {
    const StatementEdge& e = model.flow.edges[i];
    if (e.kind == StatementEdgeKind::Next && falls.fates().withinRoutine[i] && starts.count(e.to) &&
        lineOfStatement(model.flow, e.to) != lineOfStatement(model.flow, e.from)) {
      into[e.to].push_back(e.from);
    }
  }
  std::vector<Finding> out;
  for (auto& [start, froms] : into) {
    std::sort(froms.begin(), froms.end());
    const RoutineFate& other = routines[starts.at(start)];
    // Reported once, for the first routine that runs on into it.
    const std::optional<RunOn> on = falls.firstInto(starts.at(start), froms);
    if (!on) continue;
    StatementPlace at = placeOfStatement(model, on->from);
    out.push_back({at.fileLine, at.column,
                   "the routine of line " +
                       std::to_string(placeOfStatement(model, routines[on->routine].start).number) +
                       " runs on from here into the routine of line " +
                       std::to_string(placeOfStatement(model, start).number) +
                       (other.returns ? ", whose RETURN then ends both" : "")});
  }
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return a.fileLine != b.fileLine ? a.fileLine < b.fileLine : a.column < b.column;
  });
  return out;
}

}  // namespace korva
