/*
 * Answers questions about a program's flow by statement number. Statements are numbered through
 * the whole program: those of a line run from lineStart[line] up to lineStart[line + 1], and the
 * last entry is their total. RunRanks and walkFrom work on the flow alone, while the other
 * functions look statements up in the model.
 */
#include "checks/flow_walk.h"

#include "reading/interpreter/keyword_tokens.h"

namespace korva {

namespace {

// The size test fails when a line was replaced, the loop when lines are stored out of order: with
// three lines, {0, 2} fails the first and {1, 0, 2} the second.
bool runsAsItStands(const ProgramFlow& flow) {
  if (flow.runOrder.size() + 1 != flow.lineStart.size()) return false;
  for (std::uint32_t i = 0; i < flow.runOrder.size(); ++i) {
    if (flow.runOrder[i] != i) return false;
  }
  return true;
}

}  // namespace

RunRanks::RunRanks(const ProgramFlow& flow)
    : count_(flow.lineStart.empty() ? 0 : flow.lineStart.back()) {
  if (runsAsItStands(flow)) return;
  // Lines missing from runOrder keep this mark. With lineStart {0, 2, 3, 5} and runOrder {2, 0},
  // statements 3 and 4 get ranks 0 and 1, statements 0 and 1 get 2 and 3, and statement 2 stays
  // unranked.
  table_.assign(count_, kNoStatement);
  std::uint32_t next = 0;
  for (std::uint32_t line : flow.runOrder) {
    for (std::uint32_t s = flow.lineStart[line]; s < flow.lineStart[line + 1]; ++s)
      table_[s] = next++;
  }
}

std::vector<std::uint16_t> statementKeywords(const ProgramModel& model) {
  // Statement by statement over the program, not line by line: the
  // statements lie one after another, and the lines need not be read.
  const std::uint32_t count = model.flow.lineStart.empty() ? 0 : model.flow.lineStart.back();
  std::vector<std::uint16_t> keywords(count);
  for (std::uint32_t s = 0; s < count; ++s) keywords[s] = statementAt(model, s).keyword;
  return keywords;
}

// A statement is marked when it is pushed, not when it is popped, so it enters the work list once
// and cycles end.
std::vector<bool> walkFrom(const ProgramFlow& flow, const std::vector<std::uint32_t>& starts,
                           const std::function<bool(const StatementEdge&)>& follow,
                           const std::function<bool(std::uint32_t)>& stop) {
  const size_t count = flow.lineStart.empty() ? 0 : flow.lineStart.back();
  std::vector<bool> reached(count, false);
  std::vector<std::uint32_t> work;
  for (std::uint32_t s : starts) {
    if (s < count && !reached[s]) {
      reached[s] = true;
      work.push_back(s);
    }
  }
  while (!work.empty()) {
    std::uint32_t s = work.back();
    work.pop_back();
    // An empty std::function throws when called, hence the first test. A start can be stopped too,
    // and still counts as reached.
    if (stop && stop(s)) continue;
    for (const StatementEdge& e : edgesOf(flow, s)) {
      // `follow` is not asked about edges to statements already reached, so it must not rely on
      // seeing every edge.
      if (e.to >= count || reached[e.to] || !follow(e)) continue;
      reached[e.to] = true;
      work.push_back(e.to);
    }
  }
  return reached;
}

StatementPlace placeOfStatement(const ProgramModel& model, std::uint32_t s) {
  const ModelCodeLine& line = codeLineOf(model, s);
  return {line.fileLine, static_cast<long>(statementAt(model, s).column), line.number};
}

std::string statementText(const ProgramModel& model, std::uint32_t s) {
  const ModelCodeLine& line = codeLineOf(model, s);
  const Statement& st = statementAt(model, s);
  if (st.pieceCount == 0) return {};
  const Piece& first = line.reading.pieces[st.firstPiece];
  const Piece& last = line.reading.pieces[st.firstPiece + st.pieceCount - 1];
  std::string_view text = model.lines[static_cast<size_t>(line.fileLine - 1)];
  // Columns count from 1: a first piece at column 4 and a last one at column 12 of length 2 give
  // offsets 3 to 13, ten bytes.
  size_t from = first.column - 1;
  size_t to = last.column - 1 + last.length;
  // Keeps the unsigned length below from wrapping around.
  if (from >= text.size()) return {};
  return std::string(text.substr(from, std::min(to, text.size()) - from));
}

bool runsNothing(const ProgramModel& model, std::uint32_t s) {
  const Statement& st = statementAt(model, s);
  const KeywordTokens& k = keywordTokens();
  // Must come before the first piece is looked up, since an empty statement has none.
  if (st.isElse || st.pieceCount == 0) return true;
  if (st.keyword == k.rem || st.keyword == k.remark) return true;
  const ModelCodeLine& line = codeLineOf(model, s);
  const Piece& first = line.reading.pieces[st.firstPiece];
  return st.pieceCount == 1 &&
         (first.kind == PieceKind::Remark || first.kind == PieceKind::Separator);
}

}  // namespace korva
