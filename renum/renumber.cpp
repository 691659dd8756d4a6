#include "renum/renumber.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "formats/tokenised/detokeniser.h"
#include "model/line_faults.h"
#include "renum/line_offsets.h"

namespace korva {

namespace {

// Old number -> new number of the lines renumbered, in ascending order.
using NumberMap = std::vector<std::pair<long, long>>;

const long* newNumber(const NumberMap& numbers, long old) {
  auto at = std::lower_bound(numbers.begin(), numbers.end(), std::make_pair(old, 0L));
  return at != numbers.end() && at->first == old ? &at->second : nullptr;
}

struct Edit {
  size_t offset;
  size_t length;
  std::string digits;
};

// What a refusal for lines out of order or given twice advises.
constexpr const char* kSortAdvice =
    "; run check first, or give --sort to order the lines as the interpreter's LOAD does";

RenumOutcome refuse(std::string message) {
  RenumOutcome out;
  out.refusal = std::move(message);
  return out;
}

// Why the program as it stands cannot be renumbered; empty when it can.
std::string programFault(std::string_view bytes, const ProgramModel& model) {
  if (programForm(bytes) != ProgramForm::Text) {
    return "the program is not saved as text; renumbering writes only programs saved as text";
  }
  if (model.stop) {
    return model.stop->message;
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
  auto duplicates = duplicateLines(model);
  if (!duplicates.empty()) return duplicates.front().text + kSortAdvice;
  auto order = linesOutOfOrder(model);
  if (!order.empty()) return order.front().text + kSortAdvice;
  return {};
}

// The new number of each line from `old` on, or why there can be none.
std::string newNumbers(const ProgramModel& model, const RenumRequest& r, NumberMap& numbers) {
  if (r.newStart < 0 || r.newStart > kHighestLineNumber) {
    return "the new first number " + std::to_string(r.newStart) + " is not a line number";
  }
  if (r.step < 1 || r.step > kHighestLineNumber) {
    return "the step " + std::to_string(r.step) + " must be from 1 to " +
           std::to_string(kHighestLineNumber);
  }
  if (model.statements.empty()) return {};
  long old = r.oldStart.value_or(model.statements.front().number);
  long next = r.newStart;
  const ModelStatement* below = nullptr;
  for (const auto& s : model.statements) {
    if (s.number < old) {
      below = &s;
      continue;
    }
    if (next > kHighestLineNumber) {
      return "line " + std::to_string(s.number) + " would get the number " + std::to_string(next) +
             ", above " + std::to_string(kHighestLineNumber);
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

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The edit that writes `number` over the number at `p`: digits, with the
// blanks the interpreter skips inside a line number; false when the place
// holds no such number of the file.
bool digitsEdit(const ProgramModel& model, const std::vector<size_t>& offsets, const SourcePlace& p,
                long number, std::vector<Edit>& edits) {
  if (p.fileLine < 1 || p.fileLine > static_cast<long>(model.lines.size()) || p.column < 1 ||
      p.length < 1) {
    return false;
  }
  const auto& line = model.lines[static_cast<size_t>(p.fileLine - 1)];
  size_t start = static_cast<size_t>(p.column - 1);
  size_t length = static_cast<size_t>(p.length);
  if (start + length > line.size() || !isDigit(line[start]) || !isDigit(line[start + length - 1])) {
    return false;
  }
  for (size_t i = start; i < start + length; ++i) {
    if (!isDigit(line[i]) && line[i] != ' ' && line[i] != '\t') return false;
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

// Whether the interpreter's RENUM leaves the reference as written: a
// constant (CHAIN's line), and the 0 of ON ERROR GOTO 0, which switches
// the trap off. RESUME 0 stays too, where the interpreter would rewrite it
// when the program has a line 0: it means "resume at the statement that
// failed", and a renumbered one would send the program to another line.
bool keptAsWritten(const ModelReference& r) {
  if (!r.stored) return true;
  return r.target == 0 && (r.kind == LineRefKind::OnErrorGoto || r.kind == LineRefKind::Resume);
}

// The edits of the references to renumbered lines; a reference to no
// line is told as the interpreter tells it. Returns a fault, or empty.
std::string referenceEdits(const ProgramModel& model, const NumberMap& numbers,
                           const std::vector<size_t>& offsets, std::vector<Edit>& edits,
                           std::vector<std::string>& undefined) {
  for (const auto& r : model.references) {
    if (keptAsWritten(r)) continue;
    if (r.missing || r.invalid) {
      undefined.push_back("Undefined line " + std::to_string(r.target) + " in " +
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

RenumOutcome renumber(std::string_view bytes, const ProgramModel& model,
                      const RenumRequest& request) {
  if (auto fault = programFault(bytes, model); !fault.empty()) return refuse(fault);
  NumberMap numbers;
  if (auto fault = newNumbers(model, request, numbers); !fault.empty()) return refuse(fault);
  auto offsets = lineOffsets(bytes, model.lines.views());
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
  out.numbers = std::move(numbers);
  return out;
}

bool RenumOutcome::changed() const {
  return std::any_of(numbers.begin(), numbers.end(),
                     [](const auto& n) { return n.first != n.second; });
}

}  // namespace korva
