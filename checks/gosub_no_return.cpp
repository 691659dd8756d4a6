#include "checks/gosub_no_return.h"

#include <set>

#include "checks/program_flow.h"

namespace korva {

namespace {

bool reachesReturn(const ProgramFlow& flow, size_t start) {
  std::vector<bool> seen(flow.lines.size(), false);
  std::vector<size_t> work = {start};
  seen[start] = true;
  while (!work.empty()) {
    size_t i = work.back();
    work.pop_back();
    const auto& line = flow.lines[i];
    if (line.returns) return true;
    std::vector<size_t> next = line.jumps;
    if (line.fallsThrough && i + 1 < flow.lines.size()) next.push_back(i + 1);
    for (size_t t : next) {
      if (!seen[t]) {
        seen[t] = true;
        work.push_back(t);
      }
    }
  }
  return false;
}

}  // namespace

std::vector<Finding> checkGosubNoReturn(const EngineModel& model) {
  ProgramFlow flow = buildFlow(model);
  std::vector<Finding> out;
  std::set<long> done;
  for (const auto& r : model.references) {
    if (!isCallKind(r.kind) || (r.target == 0 && zeroMeansNone(r.kind))) continue;
    auto to = flow.index.find(r.target);
    if (to == flow.index.end() || !done.insert(r.target).second) continue;
    if (reachesReturn(flow, to->second)) continue;
    out.push_back({r.place.fileLine, r.place.column,
                   "no RETURN can be reached from line " + std::to_string(r.target) +
                       ", which is called here"});
  }
  return out;
}

}  // namespace korva
