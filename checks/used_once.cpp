#include "checks/used_once.h"

#include <algorithm>

namespace korva {

namespace {

// True when the variable stands in one line only, and not as the
// parameter of a DEF FN, which is used in that statement alone by nature.
bool usedOnce(const ProgramModel& model, const ModelName& name) {
  static const std::uint16_t def = tokenOf("DEF");
  if (name.category != NameCategory::Variable || name.statements.size() != 1) return false;
  return std::none_of(name.uses.begin(), name.uses.end(), [&](const NameUse& u) {
    return statementAt(model, u.statement).keyword == def;
  });
}

}  // namespace

std::vector<Finding> checkUsedOnce(const ProgramModel& model) {
  std::vector<Finding> out;
  for (const auto& name : model.names) {
    if (!usedOnce(model, name)) continue;
    const SourcePlace& p = name.uses.front().place;
    out.push_back({p.fileLine, p.column,
                   "variable " + name.text + " appears only in statement " +
                       std::to_string(name.statements.front())});
  }
  std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return a.fileLine != b.fileLine ? a.fileLine < b.fileLine : a.column < b.column;
  });
  return out;
}

}  // namespace korva
