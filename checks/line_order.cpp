#include "checks/line_order.h"

namespace korva {

std::vector<Finding> checkLineOrder(const ProgramModel& model) {
  std::vector<Finding> out;
  const ModelStatement* before = nullptr;
  for (const auto& s : model.statements) {
    if (s.place.length == 0) continue;
    if (before && s.number < before->number) {
      out.push_back({s.place.fileLine, s.place.column,
                     "line " + std::to_string(s.number) + " follows line " +
                         std::to_string(before->number) + "; BASIC sorts it before that line"});
    }
    before = &s;
  }
  return out;
}

}  // namespace korva
