/*
 * Passes on the duplicate definitions that duplicateLines finds, as findings at the place of the
 * repeated line.
 */
#include "checks/duplicate_line.h"

#include "model/line_faults.h"

namespace korva {

std::vector<Finding> checkDuplicateLine(const ProgramModel& model) {
  std::vector<Finding> out;
  for (const auto& f : duplicateLines(model)) {
    out.push_back({f.line->place.fileLine, f.line->place.column, f.text});
  }
  return out;
}

}  // namespace korva
