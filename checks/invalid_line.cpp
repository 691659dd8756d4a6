#include "checks/invalid_line.h"

#include <string>
#include <string_view>

namespace korva {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The number as written at a reference: the piece of its operand and the
// pieces its digits go on in (the interpreter reads a number above 65529
// as two), blanks between its digits; and the column after it.
struct Written {
  std::string_view text;  // digits and blanks
  long end = 0;
};

Written writtenNumber(const ProgramModel& model, size_t reference) {
  const LineOperand& op = model.store.operands[reference];
  const ModelCodeLine& line = codeLineOf(model, model.references[reference].statement);
  const auto& pieces = line.reading.pieces;
  size_t last = op.piece;
  while (last + 1 < pieces.size() && pieces[last].kind == PieceKind::LineNumber &&
         pieces[last].sign == kNumberGoesOn) {
    ++last;
  }
  const std::string_view text = model.lines[static_cast<size_t>(line.fileLine - 1)];
  const size_t from = op.column - 1, to = pieces[last].column - 1 + pieces[last].length;
  return {text.substr(from, to - from), static_cast<long>(to + 1)};
}

bool aboveTheLast(std::string_view written) {
  if (written.size() < 5) return false;  // four digits at most
  size_t digits = 0;                     // leading zeros left out
  long value = 0;
  for (char d : written) {
    if (!isDigit(d) || (d == '0' && digits == 0)) continue;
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
    if (isDigit(d)) text += d;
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
  for (size_t i = 0; i < model.references.size(); ++i) {
    const ModelReference& r = model.references[i];
    if (r.place.fileLine == told.fileLine && r.place.column < told.column) continue;
    const Written w = writtenNumber(model, i);
    if (!r.invalid && !r.split && !aboveTheLast(w.text)) continue;
    told = {r.place.fileLine, w.end, 0};
    out.push_back({r.place.fileLine, r.place.column, aboveTheLastText(w, r.source)});
  }
  return out;
}

}  // namespace korva
