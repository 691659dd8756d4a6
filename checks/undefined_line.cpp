#include "checks/undefined_line.h"

#include "checks/code_text.h"
#include "checks/program_flow.h"

namespace korva {

std::vector<Finding> checkUndefinedLine(const EngineModel& model) {
  std::vector<Finding> out;
  for (const auto& r : model.references) {
    if (!r.missing || r.invalid || !inCode(model, r.place)) continue;
    if (!isFlowKind(r.kind) && r.kind != ReferenceKind::Restore && r.kind != ReferenceKind::Erl) {
      continue;
    }
    if (r.target == 0 && zeroMeansNone(r.kind)) continue;
    out.push_back({r.place.fileLine, r.place.column,
                   "line " + std::to_string(r.target) + " is not defined (referred to in " +
                       std::to_string(r.source) + ")"});
  }
  return out;
}

}  // namespace korva
