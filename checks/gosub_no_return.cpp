#include "checks/gosub_no_return.h"

#include "checks/routine_fates.h"

namespace korva {

std::vector<Finding> checkGosubNoReturn(const ProgramModel& model) {
  const RoutineFates fates = routineFates(model);
  // Per routine of the flow (each line number called names one): whether
  // it was told.
  std::vector<bool> told(fates.routines.size(), false);
  std::vector<Finding> out;
  for (const auto& r : model.references) {
    if (!isCallKind(r.kind) || r.off || r.missing || r.invalid) continue;
    const FlowRoutine* routine = routineOfLine(model, r.target);
    const auto i =
        routine ? static_cast<size_t>(routine - model.flow.routines.data()) : told.size();
    if (i >= told.size()) continue;
    const RoutineFate& fate = fates.routines[i];
    if (fate.returns || fate.endsProgram || told[i]) continue;
    told[i] = true;
    std::string text = "no RETURN can be reached from line ";
    text.reserve(80);
    appendNumber(text, r.target);
    text += ", which is called here";
    out.push_back({r.place.fileLine, r.place.column, std::move(text)});
  }
  return out;
}

}  // namespace korva
