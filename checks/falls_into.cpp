#include "checks/falls_into.h"

#include <algorithm>
#include <map>
#include <set>

#include "checks/flow_walk.h"
#include "checks/routine_fates.h"

namespace korva {

namespace {

// The routine runs nothing of its own before the other: its first lines
// are remarks, a heading that GOSUB names as well as the code after it.
bool onlyAHeading(const ProgramModel& model, const RoutineFate& routine, const RoutineFate& other) {
  for (std::uint32_t s = 0; s < routine.body.size(); ++s) {
    if (routine.body[s] && !other.body[s] && !runsNothing(model, s)) return false;
  }
  return true;
}

}  // namespace

std::vector<Finding> checkFallsInto(const ProgramModel& model) {
  std::vector<Finding> out;
  std::vector<RoutineFate> fates = routineFates(model);
  std::map<std::uint32_t, const RoutineFate*> starts;
  for (const RoutineFate& f : fates) starts[f.start] = &f;
  // The statements that run on into the first line of a routine, by that
  // routine's start, in ascending order.
  std::map<std::uint32_t, std::vector<std::uint32_t>> into;
  for (const StatementEdge& e : model.flow.edges) {
    if (e.kind == StatementEdgeKind::Next && starts.count(e.to) &&
        lineOfStatement(model.flow, e.to) != lineOfStatement(model.flow, e.from)) {
      into[e.to].push_back(e.from);
    }
  }
  for (auto& [start, froms] : into) {
    std::sort(froms.begin(), froms.end());
    const RoutineFate& other = *starts.at(start);
    // Reported once, for the first routine that runs on into it.
    const RoutineFate* routine = nullptr;
    std::uint32_t from = 0;
    for (const RoutineFate& f : fates) {
      if (f.start == start) continue;
      auto s = std::find_if(froms.begin(), froms.end(), [&](std::uint32_t x) { return f.body[x]; });
      if (s == froms.end() || onlyAHeading(model, f, other)) continue;
      routine = &f;
      from = *s;
      break;
    }
    if (!routine) continue;
    StatementPlace at = placeOfStatement(model, from);
    out.push_back({at.fileLine, at.column,
                   "the routine of line " +
                       std::to_string(placeOfStatement(model, routine->start).number) +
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
