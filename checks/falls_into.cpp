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
  std::set<std::uint32_t> reported;
  for (const RoutineFate& f : fates) {
    for (std::uint32_t s = 0; s < f.body.size(); ++s) {
      if (!f.body[s]) continue;
      for (const StatementEdge& e : edgesOf(model.flow, s)) {
        if (e.kind != StatementEdgeKind::Next || e.to == f.start || !starts.count(e.to) ||
            lineOfStatement(model.flow, e.to) == lineOfStatement(model.flow, s) ||
            onlyAHeading(model, f, *starts.at(e.to)) || !reported.insert(e.to).second) {
          continue;
        }
        StatementPlace from = placeOfStatement(model, s);
        StatementPlace into = placeOfStatement(model, e.to);
        StatementPlace routine = placeOfStatement(model, f.start);
        out.push_back({from.fileLine, from.column,
                       "the routine of line " + std::to_string(routine.number) +
                           " runs on from here into the routine of line " +
                           std::to_string(into.number) +
                           (starts.at(e.to)->returns ? ", whose RETURN then ends both" : "")});
      }
    }
  }
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return a.fileLine != b.fileLine ? a.fileLine < b.fileLine : a.column < b.column;
  });
  return out;
}

}  // namespace korva
