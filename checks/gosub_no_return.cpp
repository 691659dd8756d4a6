#include "checks/gosub_no_return.h"

#include <algorithm>
#include <utility>

#include "checks/routine_fates.h"

namespace korva {

namespace {

// The routines that neither return nor end the program, as the number of
// the line each starts and the routine's index, ascending by number. A
// routine starts a kept, numbered line: the one line a call of its
// number enters.
std::vector<std::pair<long, std::uint32_t>> leakingRoutines(const ProgramModel& model,
                                                            const RoutineFates& fates) {
  const ProgramFlow& flow = model.flow;
  std::vector<std::pair<long, std::uint32_t>> out;
  for (std::uint32_t i = 0; i < fates.routines.size(); ++i) {
    const RoutineFate& f = fates.routines[i];
    if (f.returns || f.endsProgram) continue;
    const std::uint32_t line = lineOfStatement(flow, f.start);
    if (line >= model.code.size() || flow.lineStart[line] != f.start || !flow.kept[line] ||
        !model.code[line].numbered)
      continue;
    out.emplace_back(model.code[line].number, i);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<Finding> checkGosubNoReturn(const ProgramModel& model) {
  const auto leaking = leakingRoutines(model, routineFates(model));
  std::vector<bool> told(leaking.size(), false);  // per leaking routine
  std::vector<Finding> out;
  if (leaking.empty()) return out;
  for (const auto& r : model.references) {
    if (!isCallKind(r.kind) || r.off || r.missing || r.invalid) continue;
    auto at = std::lower_bound(leaking.begin(), leaking.end(), std::make_pair(r.target, 0u));
    if (at == leaking.end() || at->first != r.target) continue;
    const auto i = static_cast<size_t>(at - leaking.begin());
    if (told[i]) continue;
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
