/*
 * Keeps a copied model's views inside its own store, and answers questions about a model: where a
 * name or piece stands, which line or routine a number means, what text a piece has. The searches
 * by number are binary, so they depend on the flow's run order rising by line number and its
 * routines rising by start. Answers given as references, pointers or string views point into the
 * model and last no longer than it does.
 */
#include "model/program_model.h"

#include <algorithm>
#include <tuple>

#include "reading/interpreter/statements.h"

namespace korva {

namespace {

// The view of `from` in the same place of `to`, a copy of the vector it is in.
template <typename T>
std::span<const T> samePlace(std::span<const T> view, const std::vector<T>& from,
                             const std::vector<T>& to) {
  // An empty view need not point into `from`, and subtracting unrelated pointers is undefined.
  if (view.empty()) return {};
  // A view of 3 elements from index 5 of `from` becomes elements 5 to 7 of `to`.
  return std::span<const T>(to).subspan(static_cast<size_t>(view.data() - from.data()),
                                        view.size());
}

}  // namespace

// The base copies the store's elements, but the copied spans still point into the other's store
// until they are moved over.
ProgramModel::ProgramModel(const ProgramModel& other) : ProgramModelParts(other) {
  viewOwnStore(other);
}

ProgramModel& ProgramModel::operator=(const ProgramModel& other) {
  if (this == &other) return *this;
  ProgramModelParts::operator=(other);
  viewOwnStore(other);
  return *this;
}

// Must run after the parts are copied and while `copied` is unchanged, since each offset is
// measured from the start of its vectors.
void ProgramModel::viewOwnStore(const ProgramModel& copied) {
  const ModelStore& from = copied.store;
  for (ModelCodeLine& line : code) {
    line.reading.pieces = samePlace(line.reading.pieces, from.pieces, store.pieces);
    line.code.statements = samePlace(line.code.statements, from.statements, store.statements);
    line.code.operands = samePlace(line.code.operands, from.operands, store.operands);
  }
}

const ModelCodeLine& codeLineOf(const ProgramModel& model, std::uint32_t s) {
  return model.code[lineOfStatement(model.flow, s)];
}

SourcePlace placeOf(const ProgramModel& model, PieceRef piece) {
  // The index counts over the whole store, not within the line; the column already counts in the
  // file line.
  const Piece& p = model.store.pieces[piece.piece];
  return {model.code[piece.line].fileLine, static_cast<long>(p.column), static_cast<int>(p.length)};
}

std::vector<SourcePlace> placesOf(const ProgramModel& model, const ModelName& name) {
  std::vector<SourcePlace> places;
  places.reserve(name.uses.size() + name.pieces.size());
  for (const NameUse& u : name.uses) places.push_back(u.place);
  for (PieceRef p : name.pieces) places.push_back(placeOf(model, p));
  // Only a name with both lists needs sorting; a single list keeps the order it has.
  if (!name.uses.empty() && !name.pieces.empty()) {
    std::sort(places.begin(), places.end(), [](const SourcePlace& a, const SourcePlace& b) {
      return std::tie(a.fileLine, a.column) < std::tie(b.fileLine, b.column);
    });
  }
  return places;
}

std::optional<SourcePlace> firstPlaceOf(const ProgramModel& model, const ModelName& name) {
  if (!name.uses.empty()) return name.uses.front().place;
  if (!name.pieces.empty()) return placeOf(model, name.pieces.front());
  return std::nullopt;
}

bool holdsCode(const ModelCodeLine& line) {
  static const std::uint16_t rem = tokenOf("REM"), remark = tokenOf("'"), data = tokenOf("DATA");
  for (const auto& s : line.code.statements) {
    if (s.keyword == rem || s.keyword == remark || s.keyword == data) continue;
    // Keyword 0 with pieces is an assignment such as A=1, which runs; without pieces it is an
    // empty statement.
    if (s.keyword != 0 || s.pieceCount > 0) return true;
  }
  return false;
}

const Statement& statementAt(const ProgramModel& model, std::uint32_t s) {
  return model.store.statements[s];
}

// Finds the first line in run order with this number, then the first numbered one among its
// equals. Unnumbered lines share the number before them: 10, an unnumbered line and 20 have the
// numbers 10, 10 and 20, and asking for 10 must give the line that really bears it.
std::uint32_t keptLineOf(const ProgramModel& model, long number) {
  const auto& order = model.flow.runOrder;
  auto at = std::lower_bound(order.begin(), order.end(), number, [&](std::uint32_t line, long n) {
    return model.code[line].number < n;
  });
  for (; at != order.end() && model.code[*at].number == number; ++at) {
    if (model.code[*at].numbered) return *at;
  }
  return kNoLine;
}

const FlowRoutine* routineOfLine(const ProgramModel& model, long number) {
  const std::uint32_t line = keptLineOf(model, number);
  if (line == kNoLine) return nullptr;
  const std::uint32_t start = model.flow.lineStart[line];
  const auto& routines = model.flow.routines;
  auto at = std::lower_bound(routines.begin(), routines.end(), start,
                             [](const FlowRoutine& r, std::uint32_t s) { return r.start < s; });
  // lower_bound gives the first routine at or after `start`, so the start is compared again: with
  // routines at 2, 5 and 9, a line starting at 5 finds its routine, and one starting at 6 lands on
  // 9 and gets none.
  return at != routines.end() && at->start == start ? &*at : nullptr;
}

std::string_view keywordOfStatement(const ProgramModel& model, std::uint32_t s) {
  return tokenText(statementAt(model, s).keyword);
}

std::string_view pieceText(const ProgramModel& model, const ModelCodeLine& line, const Piece& p) {
  if (line.fileLine < 1 || static_cast<size_t>(line.fileLine) > model.lines.size()) return {};
  std::string_view text = model.lines[static_cast<size_t>(line.fileLine - 1)];
  // Columns count from 1. The test keeps substr from throwing when the column is past the end, and
  // a length that runs over is cut at the end of the line.
  if (p.column < 1 || p.column - 1 > text.size()) return {};
  return text.substr(p.column - 1, p.length);
}

std::string_view loadNoteKindName(LoadNoteKind kind) {
  switch (kind) {
    case LoadNoteKind::BlankLine:
      return "blank-line";
    case LoadNoteKind::ByteOrderMark:
      return "byte-order-mark";
    case LoadNoteKind::LongLine:
      return "long-line";
  }
  // Reached only by a value without a case above, so a new kind needs its own case or it takes
  // this name.
  return "blank-line";
}

std::string_view noteSeverityName(NoteSeverity severity) {
  return severity == NoteSeverity::Warning ? "warning" : "note";
}

}  // namespace korva
