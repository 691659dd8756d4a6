#include "checks/undefined_line.h"

namespace korva {

namespace {

// The references whose target must be a line of this program: jumps,
// calls, traps, RESTORE and ERL. CHAIN's line is one of the program it
// chains to, and LIST, DELETE and the other commands take ranges that
// need not start or end at a line.
bool needsLine(LineRefKind kind) {
  if (kind == LineRefKind::Chain || kind == LineRefKind::ChainMerge) return false;
  return isFlowKind(kind) || kind == LineRefKind::Restore || kind == LineRefKind::Erl;
}

}  // namespace

std::vector<Finding> checkUndefinedLine(const ProgramModel& model) {
  std::vector<Finding> out;
  for (const auto& r : model.references) {
    if (!r.missing || r.off || r.split || !needsLine(r.kind)) continue;  // split: invalid-line
    out.push_back({r.place.fileLine, r.place.column,
                   "line " + std::to_string(r.target) + " is not defined (referred to in " +
                       std::to_string(r.source) + ")"});
  }
  return out;
}

}  // namespace korva
