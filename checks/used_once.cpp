#include "checks/used_once.h"

namespace korva {

std::vector<Finding> checkUsedOnce(const ProgramModel& model) {
  std::vector<Finding> out;
  for (const auto& name : model.names) {
    if (name.category != NameCategory::Variable || name.statements.empty()) continue;
    bool once = true;
    for (long s : name.statements) once = once && s == name.statements.front();
    if (!once) continue;
    long line = name.places.empty() ? 0 : name.places.front().fileLine;
    long column = name.places.empty() ? 0 : name.places.front().column;
    out.push_back({line, column,
                   "variable " + name.text + " appears only in statement " +
                       std::to_string(name.statements.front())});
  }
  return out;
}

}  // namespace korva
