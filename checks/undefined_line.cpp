#include "checks/undefined_line.h"

#include <algorithm>

#include "reading/interpreter/keyword_tokens.h"

namespace korva {

namespace {

// The references whose target must be a line of this program: jumps,
// calls, traps, RESTORE, the numbers ERL is compared with for equality,
// and the ends of CHAIN's DELETE range (the interpreter refuses a range
// whose lines do not exist). CHAIN's line is one of the program it chains
// to, and LIST, DELETE and the other commands take ranges that need not
// start or end at a line.
bool needsLine(LineRefKind kind) {
  if (kind == LineRefKind::Chain || kind == LineRefKind::ChainMerge) return false;
  return isFlowKind(kind) || kind == LineRefKind::Restore || kind == LineRefKind::Erl ||
         kind == LineRefKind::ChainDelete;
}

bool isPunctuation(const ProgramModel& model, const ModelCodeLine& line, const Piece& p,
                   std::string_view text) {
  return p.kind == PieceKind::Keyword && pieceText(model, line, p) == text;
}

// ERL = 100 and ERL <> 100 name a line that must exist; ERL > 1000 and the
// like bound a range, whose ends need not be lines.
bool comparedForEquality(const ProgramModel& model, const ModelReference& r) {
  const ModelCodeLine& line = codeLineOf(model, r.statement);
  for (const LineOperand& o : line.code.operands) {
    if (static_cast<long>(o.column) != r.place.column || o.piece == 0) continue;
    const Piece& before = line.reading.pieces[o.piece - 1];
    if (before.kind == PieceKind::Keyword && before.token == keywordTokens().equals) {
      // Not <= nor >=.
      if (o.piece < 2) return true;
      const Piece& first = line.reading.pieces[o.piece - 2];
      return !isPunctuation(model, line, first, "<") && !isPunctuation(model, line, first, ">");
    }
    return isPunctuation(model, line, before, ">") && o.piece >= 2 &&
           isPunctuation(model, line, line.reading.pieces[o.piece - 2], "<");
  }
  return true;
}

// A reference to a line that is not there, unless ERL is compared with it
// for a range.
bool mayBeUndefined(const ModelReference& r) {
  return r.missing && !r.off && !r.split && needsLine(r.kind);  // split: invalid-line
}

}  // namespace

std::vector<Finding> checkUndefinedLine(const ProgramModel& model) {
  // A program may refer to thousands of missing lines: room for all at once.
  std::vector<Finding> out;
  out.reserve(static_cast<size_t>(
      std::count_if(model.references.begin(), model.references.end(), mayBeUndefined)));
  for (const auto& r : model.references) {
    if (!mayBeUndefined(r)) continue;
    if (r.kind == LineRefKind::Erl && !comparedForEquality(model, r)) continue;
    std::string text;
    text.reserve(64);
    text += "line ";
    appendNumber(text, r.target);
    text += " is not defined (referred to in ";
    appendNumber(text, r.source);
    text += ')';
    out.push_back({r.place.fileLine, r.place.column, std::move(text)});
  }
  return out;
}

}  // namespace korva
