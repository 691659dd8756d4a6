#include "checks/gosub_no_return.h"

#include <map>
#include <unordered_set>

#include "checks/routine_fates.h"

namespace korva {

std::vector<Finding> checkGosubNoReturn(const ProgramModel& model) {
  std::map<std::uint32_t, bool> leaks;  // routine start -> neither returns nor ends the program
  for (const RoutineFate& f : routineFates(model).routines)
    leaks[f.start] = !f.returns && !f.endsProgram;
  std::vector<Finding> out;
  std::unordered_set<long> done;
  for (const auto& r : model.references) {
    if (!isCallKind(r.kind) || r.off || r.missing || r.invalid) continue;
    const FlowRoutine* routine = routineOfLine(model, r.target);
    if (!routine || !leaks[routine->start] || !done.insert(r.target).second) continue;
    out.push_back({r.place.fileLine, r.place.column,
                   "no RETURN can be reached from line " + std::to_string(r.target) +
                       ", which is called here"});
  }
  return out;
}

}  // namespace korva
