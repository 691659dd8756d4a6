#include "checks/invalid_line.h"

#include <string_view>

#include "checks/code_text.h"

namespace korva {

std::vector<Finding> checkInvalidLine(const EngineModel& model) {
  std::vector<Finding> out;
  for (const auto& r : model.references) {
    if (!r.invalid || !inCode(model, r.place)) continue;
    // The target saturates; the digits as written say what was meant.
    std::string written;
    if (r.place.fileLine >= 1 && r.place.fileLine <= static_cast<long>(model.lines.size())) {
      std::string_view line = model.lines[static_cast<size_t>(r.place.fileLine - 1)];
      written = std::string(line.substr(static_cast<size_t>(r.place.column - 1),
                                        static_cast<size_t>(r.place.length)));
    }
    out.push_back({r.place.fileLine, r.place.column,
                   "line number " + written + " is above 65529 (referred to in " +
                       std::to_string(r.source) + ")"});
  }
  return out;
}

}  // namespace korva
