#include "checks/invalid_line.h"

#include <string>
#include <string_view>

namespace korva {

namespace {

// The number written from `place` on, blanks between its digits (the
// interpreter skips blanks inside a line number), and the column after it.
struct Written {
  std::string_view text;  // digits and blanks
  long end = 0;
};

Written writtenNumber(const ProgramModel& model, const SourcePlace& place) {
  Written w;
  if (place.fileLine < 1 || place.fileLine > static_cast<long>(model.lines.size())) return w;
  std::string_view line = model.lines[static_cast<size_t>(place.fileLine - 1)];
  const size_t from = static_cast<size_t>(place.column - 1);
  size_t i = from;
  while (i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == ' ')) ++i;
  if (from < i) w.text = line.substr(from, i - from);
  w.end = static_cast<long>(i + 1);
  return w;
}

bool aboveTheLast(std::string_view written) {
  if (written.size() < 5) return false;  // four digits at most
  size_t digits = 0;  // leading zeros left out
  long value = 0;
  for (char d : written) {
    if (d == ' ' || (d == '0' && digits == 0)) continue;
    if (++digits > 5) return true;
    value = value * 10 + (d - '0');
  }
  return value > kHighestLineNumber;
}

// "line number 70000 is above 65529 (referred to in 40)"
std::string aboveTheLastText(const Written& w, long source) {
  std::string text = "line number ";
  text.reserve(64);
  for (char d : w.text) {
    if (d != ' ') text += d;
  }
  text += " is above ";
  appendNumber(text, kHighestLineNumber);
  text += " (referred to in ";
  appendNumber(text, source);
  text += ')';
  return text;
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
    if (!r.invalid && !r.split && !aboveTheLast(w.text)) continue;
    told = {r.place.fileLine, w.end, 0};
    out.push_back({r.place.fileLine, r.place.column, aboveTheLastText(w, r.source)});
  }
  return out;
}

}  // namespace korva
