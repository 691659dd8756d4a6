#include "checks/invalid_line.h"

#include <string>
#include <string_view>

namespace korva {

namespace {

// The digits written from `place` on, blanks between them left out (the
// interpreter skips blanks inside a line number), and the column after
// the last of them.
struct Written {
  std::string digits;
  long end = 0;
};

Written writtenNumber(const ProgramModel& model, const SourcePlace& place) {
  Written w;
  if (place.fileLine < 1 || place.fileLine > static_cast<long>(model.lines.size())) return w;
  std::string_view line = model.lines[static_cast<size_t>(place.fileLine - 1)];
  size_t i = static_cast<size_t>(place.column - 1);
  for (; i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == ' '); ++i) {
    if (line[i] != ' ') w.digits += line[i];
  }
  w.end = static_cast<long>(i + 1);
  return w;
}

bool aboveTheLast(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() != 5) return digits.size() > 5;
  long value = 0;
  for (char d : digits) value = value * 10 + (d - '0');
  return value > kHighestLineNumber;
}

}  // namespace

// The interpreter reads a line number only up to 65529 and takes the
// digits after that as the next number ("70000" is line 7000 and 0): the
// number as written is reported once, at its start.
std::vector<Finding> checkInvalidLine(const ProgramModel& model) {
  std::vector<Finding> out;
  SourcePlace told;  // the end of the number last reported
  for (const auto& r : model.references) {
    if (r.place.fileLine == told.fileLine && r.place.column < told.column) continue;
    const Written w = writtenNumber(model, r.place);
    if (!r.invalid && !r.split && !aboveTheLast(w.digits)) continue;
    told = {r.place.fileLine, w.end, 0};
    out.push_back({r.place.fileLine, r.place.column,
                   "line number " + w.digits + " is above " + std::to_string(kHighestLineNumber) +
                       " (referred to in " + std::to_string(r.source) + ")"});
  }
  return out;
}

}  // namespace korva
