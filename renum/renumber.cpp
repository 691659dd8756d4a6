#include "renum/renumber.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "analyser/tokenised/detokeniser.h"
#include "checks/code_text.h"
#include "checks/duplicate_line.h"
#include "checks/line_order.h"
#include "checks/program_flow.h"
#include "renum/line_offsets.h"

namespace korva {

namespace {

// Old number -> new number of the lines renumbered, in ascending order.
using NumberMap = std::vector<std::pair<long, long>>;

const long* newNumber(const NumberMap& numbers, long old) {
  auto at = std::lower_bound(numbers.begin(), numbers.end(), std::make_pair(old, 0L));
  return at != numbers.end() && at->first == old ? &at->second : nullptr;
}

// Whether places stand in code, reading each line's parts once for the
// references of that line (they come in file order).
class CodeReader {
 public:
  explicit CodeReader(const EngineModel& model) : model_(model) {}
  bool inCode(const SourcePlace& p) {
    if (p.fileLine < 1 || p.fileLine > static_cast<long>(model_.lines.size())) return false;
    if (p.fileLine != line_) {
      line_ = p.fileLine;
      parts_ = textParts(model_.lines[static_cast<size_t>(line_ - 1)]);
    }
    size_t at = static_cast<size_t>(p.column - 1);
    return p.column >= 1 && at < parts_.size() && parts_[at] == TextPart::Code;
  }

 private:
  const EngineModel& model_;
  long line_ = 0;
  std::vector<TextPart> parts_;
};

struct Edit {
  size_t offset;
  size_t length;
  std::string digits;
};

RenumOutcome refuse(std::string message) {
  RenumOutcome out;
  out.refusal = std::move(message);
  return out;
}

// Why the program as it stands cannot be renumbered; empty when it can.
std::string programFault(std::string_view bytes, const EngineModel& model) {
  if (programForm(bytes) != ProgramForm::Text) {
    return "the program is not saved as text; renumbering writes only programs saved as text";
  }
  if (model.stop) {
    return "line " + std::to_string(model.stop->fileLine) + ": " + model.stop->message;
  }
  for (const auto& s : model.statements) {
    if (s.place.length == 0) {
      return "line " + std::to_string(s.fileLine) + " of the file has no statement number";
    }
  }
  bool ascending = true;
  for (size_t i = 1; i < model.statements.size(); ++i) {
    ascending = ascending && model.statements[i - 1].number < model.statements[i].number;
  }
  if (ascending) return {};
  auto duplicates = checkDuplicateLine(model);
  if (!duplicates.empty()) return duplicates.front().text + "; run check first";
  auto order = checkLineOrder(model);
  if (!order.empty()) return order.front().text + "; run check first";
  return {};
}

// The new number of each line from `old` on, or why there can be none.
std::string newNumbers(const EngineModel& model, const RenumRequest& r, NumberMap& numbers) {
  if (r.newStart < 0 || r.newStart > kHighestLineNumber) {
    return "the new first number " + std::to_string(r.newStart) + " is not a line number";
  }
  if (r.step < 1 || r.step > kHighestLineNumber) {
    return "the step " + std::to_string(r.step) + " must be from 1 to 65529";
  }
  if (model.statements.empty()) return {};
  long old = r.oldStart.value_or(model.statements.front().number);
  long next = r.newStart;
  const EngineStatement* below = nullptr;
  for (const auto& s : model.statements) {
    if (s.number < old) {
      below = &s;
      continue;
    }
    if (next > kHighestLineNumber) {
      return "line " + std::to_string(s.number) + " would get the number " + std::to_string(next) +
             ", above 65529";
    }
    numbers.push_back({s.number, next});
    next += r.step;
  }
  if (below && !numbers.empty() && numbers.front().second <= below->number) {
    return "line " + std::to_string(numbers.front().first) + " would get the number " +
           std::to_string(numbers.front().second) + ", not above line " +
           std::to_string(below->number) + " that stays";
  }
  return {};
}

std::string writtenDigits(const EngineModel& model, const SourcePlace& p) {
  const auto& line = model.lines[static_cast<size_t>(p.fileLine - 1)];
  return line.substr(static_cast<size_t>(p.column - 1), static_cast<size_t>(p.length));
}

// The edit that writes `number` over the digits at `p`; false when the
// place holds no digits of the file.
bool digitsEdit(const EngineModel& model, const std::vector<size_t>& offsets, const SourcePlace& p,
                long number, std::vector<Edit>& edits) {
  if (p.fileLine < 1 || p.fileLine > static_cast<long>(model.lines.size()) || p.column < 1 ||
      p.length < 1) {
    return false;
  }
  const auto& line = model.lines[static_cast<size_t>(p.fileLine - 1)];
  size_t start = static_cast<size_t>(p.column - 1);
  size_t length = static_cast<size_t>(p.length);
  if (start + length > line.size()) return false;
  for (size_t i = start; i < start + length; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return false;
  }
  edits.push_back(
      {offsets[static_cast<size_t>(p.fileLine - 1)] + start, length, std::to_string(number)});
  return true;
}

std::string placeFault(const SourcePlace& p) {
  return "the text at line " + std::to_string(p.fileLine) + " column " + std::to_string(p.column) +
         " is not the number the analysis found there";
}

bool byOffset(const Edit& a, const Edit& b) {
  return a.offset < b.offset;
}

// The edits of the references to renumbered lines; a reference to no
// line is told as the interpreter tells it. Returns a fault, or empty.
std::string referenceEdits(const EngineModel& model, const NumberMap& numbers,
                           const std::vector<size_t>& offsets, std::vector<Edit>& edits,
                           std::vector<std::string>& undefined) {
  CodeReader code(model);
  for (const auto& r : model.references) {
    // A number in DATA items or a remark is no reference, whatever came
    // before it; it stays as written.
    if (!code.inCode(r.place)) continue;
    if (r.target == 0 && zeroMeansNone(r.kind)) continue;
    if (r.missing || r.invalid) {
      undefined.push_back("Undefined line " + writtenDigits(model, r.place) + " in " +
                          std::to_string(r.source));
      continue;
    }
    const long* to = newNumber(numbers, r.target);
    if (to && !digitsEdit(model, offsets, r.place, *to, edits)) return placeFault(r.place);
  }
  return {};
}

std::string applyEdits(std::string_view bytes, const std::vector<Edit>& edits) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  size_t pos = 0;
  for (const auto& e : edits) {
    out.append(bytes.substr(pos, e.offset - pos));
    out.append(e.digits);
    pos = e.offset + e.length;
  }
  out.append(bytes.substr(pos));
  return out;
}

}  // namespace

RenumOutcome renumber(std::string_view bytes, const EngineModel& model,
                      const RenumRequest& request) {
  if (auto fault = programFault(bytes, model); !fault.empty()) return refuse(fault);
  NumberMap numbers;
  if (auto fault = newNumbers(model, request, numbers); !fault.empty()) return refuse(fault);
  auto offsets = lineOffsets(bytes, model.lines);
  if (!offsets) return refuse("the file is not the one that was analysed");
  RenumOutcome out;
  std::vector<Edit> edits;
  for (const auto& s : model.statements) {
    const long* to = newNumber(numbers, s.number);
    if (to && !digitsEdit(model, *offsets, s.place, *to, edits)) {
      return refuse(placeFault(s.place));
    }
  }
  size_t definitions = edits.size();
  if (auto fault = referenceEdits(model, numbers, *offsets, edits, out.undefined); !fault.empty()) {
    return refuse(fault);
  }
  // Both runs of edits come in file order; merging them is enough.
  auto middle = edits.begin() + static_cast<std::ptrdiff_t>(definitions);
  if (std::is_sorted(edits.begin(), middle, byOffset) &&
      std::is_sorted(middle, edits.end(), byOffset)) {
    std::inplace_merge(edits.begin(), middle, edits.end(), byOffset);
  } else {
    std::sort(edits.begin(), edits.end(), byOffset);
  }
  out.bytes = applyEdits(bytes, edits);
  return out;
}

}  // namespace korva
