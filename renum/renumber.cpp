#include "renum/renumber.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "checks/code_text.h"
#include "checks/duplicate_line.h"
#include "checks/line_order.h"
#include "checks/program_flow.h"
#include "renum/line_offsets.h"

namespace korva {

namespace {

constexpr unsigned char kTokenisedMark = 0xFF;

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
std::string programFault(std::string_view bytes, const ProgramModel& model) {
  if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == kTokenisedMark) {
    return "the program is saved in tokenised form, which cannot be renumbered yet; "
           "save it as text first";
  }
  if (model.stop) {
    return "line " + std::to_string(model.stop->fileLine) + ": " + model.stop->message;
  }
  for (const auto& s : model.statements) {
    if (s.place.length == 0) {
      return "line " + std::to_string(s.fileLine) + " of the file has no statement number";
    }
  }
  auto duplicates = checkDuplicateLine(model);
  if (!duplicates.empty()) return duplicates.front().text + "; run check first";
  auto order = checkLineOrder(model);
  if (!order.empty()) return order.front().text + "; run check first";
  return {};
}

// The new number of each line from `old` on, or why there can be none.
std::string newNumbers(const ProgramModel& model, const RenumRequest& r,
                       std::map<long, long>& numbers) {
  if (r.newStart < 0 || r.newStart > kHighestLineNumber) {
    return "the new first number " + std::to_string(r.newStart) + " is not a line number";
  }
  if (r.step < 1 || r.step > kHighestLineNumber) {
    return "the step " + std::to_string(r.step) + " must be from 1 to 65529";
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
             ", above 65529";
    }
    numbers[s.number] = next;
    next += r.step;
  }
  if (below && !numbers.empty() && numbers.begin()->second <= below->number) {
    return "line " + std::to_string(numbers.begin()->first) + " would get the number " +
           std::to_string(numbers.begin()->second) + ", not above line " +
           std::to_string(below->number) + " that stays";
  }
  return {};
}

std::string writtenDigits(const ProgramModel& model, const SourcePlace& p) {
  const auto& line = model.lines[static_cast<size_t>(p.fileLine - 1)];
  return line.substr(static_cast<size_t>(p.column - 1), static_cast<size_t>(p.length));
}

// The edit that writes `number` over the digits at `p`; false when the
// place holds no digits of the file.
bool digitsEdit(const ProgramModel& model, const std::vector<size_t>& offsets, const SourcePlace& p,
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

std::string applyEdits(std::string_view bytes, std::vector<Edit>& edits) {
  std::sort(edits.begin(), edits.end(),
            [](const Edit& a, const Edit& b) { return a.offset < b.offset; });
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
  std::map<long, long> numbers;
  if (auto fault = newNumbers(model, request, numbers); !fault.empty()) return refuse(fault);
  auto offsets = lineOffsets(bytes, model.lines);
  if (!offsets) return refuse("the file is not the one that was analysed");
  RenumOutcome out;
  std::vector<Edit> edits;
  for (const auto& s : model.statements) {
    auto to = numbers.find(s.number);
    if (to == numbers.end()) continue;
    if (!digitsEdit(model, *offsets, s.place, to->second, edits))
      return refuse(placeFault(s.place));
  }
  for (const auto& r : model.references) {
    // A number in DATA items or a remark is no reference, whatever came
    // before it; it stays as written.
    if (!inCode(model, r.place)) continue;
    if (r.target == 0 && zeroMeansNone(r.kind)) continue;
    if (r.missing || r.invalid) {
      out.undefined.push_back("Undefined line " + writtenDigits(model, r.place) + " in " +
                              std::to_string(r.source));
      continue;
    }
    auto to = numbers.find(r.target);
    if (to == numbers.end()) continue;
    if (!digitsEdit(model, *offsets, r.place, to->second, edits))
      return refuse(placeFault(r.place));
  }
  out.bytes = applyEdits(bytes, edits);
  return out;
}

}  // namespace korva
