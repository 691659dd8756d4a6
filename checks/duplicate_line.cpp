#include "checks/duplicate_line.h"

#include <map>

namespace korva {

std::vector<Finding> checkDuplicateLine(const ProgramModel& model) {
  std::vector<Finding> out;
  std::map<long, const ModelStatement*> first;
  for (const auto& s : model.statements) {
    if (s.place.length == 0) continue;
    auto [it, added] = first.emplace(s.number, &s);
    if (added) continue;
    const auto& p = it->second->place;
    out.push_back({s.place.fileLine, s.place.column,
                   "line " + std::to_string(s.number) + " is defined again (first at " +
                       std::to_string(p.fileLine) + ":" + std::to_string(p.column) +
                       "); only this one is kept"});
  }
  return out;
}

}  // namespace korva
