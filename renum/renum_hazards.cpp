/*
 * Finds the numbers in a program that name a renumbered line but keep their old value: references
 * not stored as line numbers, constants compared with ERL from the left, and line numbers inside
 * strings. The first come from the model's list of references, the other two from the pieces of
 * each code line. Each number is looked up through changedTo, which passes over lines that keep
 * their number. The pairs of old and new numbers must be sorted by old number, because that lookup
 * is a binary search.
 */
#include "renum/renum_hazards.h"

#include <algorithm>
#include <optional>

#include "reading/interpreter/statements.h"
#include "reading/interpreter/tokeniser.h"

namespace korva {

namespace {

using NumberMap = std::vector<std::pair<long, long>>;

// The new number of line `old` when the renumbering changes it.
std::optional<long> changedTo(const NumberMap& numbers, long old) {
  // Pairs compare by old number first, so (old, 0) sorts no later than a pair with that old number
  // and a new one of 0 or more. With {10, 100}, {20, 110}, looking up 20 lands on the second pair
  // and gives 110.
  auto at = std::lower_bound(numbers.begin(), numbers.end(), std::make_pair(old, 0L));
  if (at == numbers.end() || at->first != old || at->second == old) return std::nullopt;
  return at->second;
}

std::string now(long to) {
  return " is not renumbered (now " + std::to_string(to) + ")";
}

// CHAIN's line and every other reference the interpreter keeps as written.
void constantReferences(const ProgramModel& model, const NumberMap& numbers,
                        std::vector<RenumHazard>& out) {
  for (const ModelReference& r : model.references) {
    if (r.stored || r.off) continue;
    std::optional<long> to = changedTo(numbers, r.target);
    if (!to) continue;
    std::string what = r.kind == LineRefKind::ChainMerge ? "CHAIN MERGE line "
                       : r.kind == LineRefKind::Chain
                           ? "CHAIN line "
                           : std::string(lineRefKindName(r.kind)) + " line ";
    out.push_back({r.place, what + std::to_string(r.target) + now(*to)});
  }
}

// The value of a constant written as digits only; none for other forms.
std::optional<long> digitsValue(std::string_view text) {
  // Five digits are enough for the highest line number, 65529, and keep the sum below far from
  // overflowing. Forms such as 1.5, &H64 or 100! give nothing.
  if (text.empty() || text.size() > 5) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool isRelation(const Piece& p, std::uint16_t less, std::uint16_t equal, std::uint16_t greater) {
  return p.kind == PieceKind::Keyword &&
         (p.token == less || p.token == equal || p.token == greater);
}

// A number compared with ERL from its left, `IF 100 = ERL`: the
// interpreter stores it as a constant, not as a line number (after ERL,
// `ERL = 100`, it stores a line number, which is a reference).
void erlNumbers(const ProgramModel& model, const ModelCodeLine& line, const NumberMap& numbers,
                std::vector<RenumHazard>& out) {
  const std::uint16_t erl = tokenOf("ERL"), less = tokenOf("<"), equal = tokenOf("="),
                      greater = tokenOf(">");
  const std::span<const Piece> pieces = line.reading.pieces;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].kind != PieceKind::Number) continue;
    size_t j = i + 1;
    while (j < pieces.size() && isRelation(pieces[j], less, equal, greater)) ++j;
    // In `100 = ERL` j stops on ERL, two past the number; j still at i + 1 means no relation
    // followed. Relations written as two tokens, such as < and >, are passed over together. The
    // range check must come before pieces[j] is read.
    if (j == i + 1 || j >= pieces.size() || pieces[j].kind != PieceKind::Keyword ||
        pieces[j].token != erl) {
      continue;
    }
    std::optional<long> value = digitsValue(pieceText(model, line, pieces[i]));
    std::optional<long> to = value ? changedTo(numbers, *value) : std::nullopt;
    if (!to) continue;
    const Piece& p = pieces[i];
    out.push_back({{line.fileLine, static_cast<long>(p.column), static_cast<int>(p.length)},
                   "the number " + std::to_string(*value) +
                       " in an ERL expression is not renumbered (line " + std::to_string(*value) +
                       " is now " + std::to_string(*to) + ")"});
  }
}

// Line numbers inside the line's strings, read as a line of their own.
void stringNumbers(const ProgramModel& model, const ModelCodeLine& line, const NumberMap& numbers,
                   std::vector<RenumHazard>& out) {
  for (const Piece& p : line.reading.pieces) {
    if (p.kind != PieceKind::String) continue;
    std::string_view text = pieceText(model, line, p);
    if (text.empty() || text.front() != '"') continue;
    std::string_view inside = text.substr(1);
    // An unclosed string has no last quote to remove, and a lone quote leaves nothing inside,
    // where back() would not be allowed.
    if (!inside.empty() && inside.back() == '"') inside.remove_suffix(1);
    // The text needs no line number of its own: "GOTO 100" reads as an unnumbered line. Digits at
    // its front are taken as the line's own number.
    LineReading reading = readLine(inside);
    for (const LineOperand& o : readStatements(reading, inside).operands) {
      std::optional<long> to = o.off ? std::nullopt : changedTo(numbers, o.target);
      if (!to) continue;
      // Both columns count from 1 and the opening quote fills one place, so their sum needs no
      // correction: with the quote of "GOTO 100" in column 10, the 100 is at 6 inside and at 16 in
      // the line.
      SourcePlace place{line.fileLine, static_cast<long>(p.column + o.column),
                        static_cast<int>(o.length)};
      out.push_back({place, "line " + std::to_string(o.target) + " inside a string" + now(*to)});
    }
  }
}

bool inFileOrder(const RenumHazard& a, const RenumHazard& b) {
  return a.place.fileLine != b.place.fileLine ? a.place.fileLine < b.place.fileLine
                                              : a.place.column < b.place.column;
}

}  // namespace

std::vector<RenumHazard> renumHazards(const ProgramModel& model, const NumberMap& numbers) {
  std::vector<RenumHazard> out;
  constantReferences(model, numbers, out);
  for (const ModelCodeLine& line : model.code) {
    erlNumbers(model, line, numbers, out);
    stringNumbers(model, line, numbers, out);
  }
  // The references were all added before the findings of the code lines, so file order has to be
  // restored here; findings at the same place keep the order they were added in.
  std::stable_sort(out.begin(), out.end(), inFileOrder);
  return out;
}

}  // namespace korva
