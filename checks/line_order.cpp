/*
 * Wraps each fault that linesOutOfOrder yields as a finding, keeping its order, place and text.
 */
#include "checks/line_order.h"

#include "model/line_faults.h"

namespace korva {

std::vector<Finding> checkLineOrder(const ProgramModel& model) {
  std::vector<Finding> out;
  for (const auto& f : linesOutOfOrder(model)) {
    out.push_back({f.line->place.fileLine, f.line->place.column, f.text});
  }
  return out;
}

}  // namespace korva
