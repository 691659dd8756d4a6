#include "model/line_faults.h"

#include <unordered_map>

namespace korva {

std::vector<LineFault> duplicateLines(const ProgramModel& model) {
  std::vector<LineFault> out;
  std::unordered_map<long, const ModelStatement*> first;
  for (const auto& s : model.statements) {
    if (s.place.length == 0) continue;
    auto [it, added] = first.emplace(s.number, &s);
    if (added) continue;
    const auto& p = it->second->place;
    out.push_back({&s, "line " + std::to_string(s.number) + " is defined again (first at " +
                           std::to_string(p.fileLine) + ":" + std::to_string(p.column) +
                           "); only this one is kept"});
  }
  return out;
}

std::vector<LineFault> linesOutOfOrder(const ProgramModel& model) {
  std::vector<LineFault> out;
  const ModelStatement* before = nullptr;
  for (const auto& s : model.statements) {
    if (s.place.length == 0) continue;
    if (before && s.number < before->number) {
      out.push_back({&s, "line " + std::to_string(s.number) + " follows line " +
                             std::to_string(before->number) + "; BASIC sorts it before that line"});
    }
    before = &s;
  }
  return out;
}

}  // namespace korva
