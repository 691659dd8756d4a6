/*
 * Turns the parsed lines of a program into a graph of its statements and answers questions about
 * it. FlowBuilder numbers every statement, works out which lines are kept and in what order they
 * run, adds edges for falling through, jumps, calls, traps and loops, and groups them by source
 * statement. From those edges it then finds which routines reach a RETURN. reachedStatements and
 * RoutineBodies walk the finished graph: the first follows every edge, the second stays inside one
 * routine by leaving out calls and traps.
 */
#include "reading/interpreter/flow.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

#include "reading/interpreter/keyword_tokens.h"

namespace korva {

namespace {

// Stands for no line or no statement. edge() drops an edge whose target is kNone, so the result of
// a failed lookup can be passed straight to it.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// A name piece in capitals with its type sign: the interpreter's own
// spelling of the variable.
std::string nameKey(std::string_view text, const Piece& p) {
  std::string key;
  // Columns count from 1. A piece that does not lie within the text gives an empty key, without
  // even its sign.
  if (p.column < 1 || p.column - 1 + p.length > text.size()) return key;
  for (char c : text.substr(p.column - 1, p.length)) {
    key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  // The sign is added only when the text does not already end in it, so a variable has one key
  // however it is written: "i" with the sign '!' and "I!" both give "I!".
  if (p.sign != 0 && (key.empty() || key.back() != p.sign)) key += p.sign;
  return key;
}

// Good for a single build(), which moves the result out. It keeps only a reference to the lines,
// so they must outlive it.
class FlowBuilder {
 public:
  explicit FlowBuilder(const std::vector<FlowLineInput>& lines)
      : lines_(lines), k_(keywordTokens()) {}

  // The order of the steps matters. number() comes first because statement ids are built from
  // lineStart. order() and facts() must precede lineEdges(), which looks up line numbers and asks
  // whether a RUN can go on. pairLoops() needs the loop statements of all lines and adds edges of
  // its own, so sortEdges() follows it, and findRoutines() reads the sorted edges.
  ProgramFlow build() {
    number();
    edges_.reserve(flow_.lineStart.back() * 2);
    order();
    facts();
    for (std::uint32_t position = 0; position < flow_.runOrder.size(); ++position) {
      lineEdges(position);
    }
    pairLoops();
    sortEdges();
    findRoutines();
    return std::move(flow_);
  }

 private:
  const Statement& statement(std::uint32_t line, std::uint32_t j) const {
    return lines_[line].statements.statements[j];
  }
  std::uint32_t count(std::uint32_t line) const {
    return static_cast<std::uint32_t>(lines_[line].statements.statements.size());
  }

  // Running sums: lines of 2, 1 and 3 statements give lineStart 0, 2, 3, 6. Statement j of line i
  // has the id lineStart[i] + j, and the last entry is the total. Ids follow the order of the
  // input, not the run order, and lines that are later dropped have them too.
  void number() {
    flow_.lineStart.assign(lines_.size() + 1, 0);
    flow_.operandStart.assign(lines_.size() + 1, 0);
    for (size_t i = 0; i < lines_.size(); ++i) {
      flow_.lineStart[i + 1] = flow_.lineStart[i] + count(static_cast<std::uint32_t>(i));
      flow_.operandStart[i + 1] =
          flow_.operandStart[i] + static_cast<std::uint32_t>(lines_[i].statements.operands.size());
    }
    flow_.ends.assign(flow_.lineStart.back(), false);
    flow_.statementLine.reserve(flow_.lineStart.back());
    for (std::uint32_t i = 0; i < lines_.size(); ++i)
      flow_.statementLine.insert(flow_.statementLine.end(), count(i), i);
  }

  // The lines kept, by number; a line without a number goes with the
  // numbered line before it, and a later line of a number replaces the
  // earlier one with the lines that go with it.
  void order() {
    const size_t n = lines_.size();
    // group is the number a line sorts under, head the numbered line it belongs to. Lines before
    // the first numbered one keep -1 and kNone.
    std::vector<long> group(n, -1);
    std::vector<std::uint32_t> head(n, kNone);
    long current = -1;
    std::uint32_t currentHead = kNone;
    for (size_t i = 0; i < n; ++i) {
      if (lines_[i].numbered) {
        current = lines_[i].number;
        currentHead = static_cast<std::uint32_t>(i);
      }
      group[i] = current;
      head[i] = currentHead;
    }
    std::vector<std::pair<long, std::uint32_t>> lastHead;  // number -> last numbered line
    lastHead.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      if (lines_[i].numbered) lastHead.push_back({lines_[i].number, static_cast<std::uint32_t>(i)});
    }
    // Mostly in order already, and then left as it is.
    auto byNumber = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(lastHead.begin(), lastHead.end(), byNumber)) {
      // Must be stable: entries of the same number stay in input order, and the loop below relies
      // on the last one being the latest.
      std::stable_sort(lastHead.begin(), lastHead.end(), byNumber);
    }
    // Keep the last line of each number.
    std::vector<std::pair<long, std::uint32_t>> unique;
    unique.reserve(lastHead.size());
    for (const auto& entry : lastHead) {
      if (!unique.empty() && unique.back().first == entry.first) {
        unique.back() = entry;
      } else {
        unique.push_back(entry);
      }
    }
    numbers_ = std::move(unique);
    // Has to run before the loop below, which calls lineOfNumber().
    indexNumbers();
    flow_.kept.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
      const std::uint32_t h = head[i];
      if (h == kNone) {
        flow_.kept[i] = true;  // before any numbered line: runs first
        continue;
      }
      // Kept only if the line's head is the one that survived for its number, so unnumbered lines
      // after a replaced line go with it.
      flow_.kept[i] = lineOfNumber(group[i]) == h;
    }
    std::vector<std::uint32_t> kept;
    kept.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      if (flow_.kept[i]) kept.push_back(static_cast<std::uint32_t>(i));
    }
    // Unnumbered lines compare equal to their head, and the stable sort keeps them right behind
    // it. Group -1 puts the lines before any number ahead of those numbered from 0 up.
    auto byGroup = [&](std::uint32_t a, std::uint32_t b) { return group[a] < group[b]; };
    if (!std::is_sorted(kept.begin(), kept.end(), byGroup)) {
      std::stable_sort(kept.begin(), kept.end(), byGroup);
    }
    flow_.runOrder = std::move(kept);
  }

  // Programs whose numbers fit the 16 bits the interpreter stores them in
  // (every program it runs) find their lines by a table of every number;
  // others search the sorted numbers.
  static constexpr long kTableNumbers = 1 << 16;

  // numbers_ is sorted, so its two ends bound all the numbers. When they do not fit, the table
  // stays empty, and that is the sign for lineOfNumber() to search instead.
  void indexNumbers() {
    if (numbers_.empty() || numbers_.front().first < 0 || numbers_.back().first >= kTableNumbers)
      return;
    lineByNumber_.assign(static_cast<size_t>(numbers_.back().first) + 1, kNone);
    for (const auto& [number, line] : numbers_) lineByNumber_[static_cast<size_t>(number)] = line;
  }

  // The kept numbered line of `number`, kNone when there is none.
  std::uint32_t lineOfNumber(long number) const {
    if (!lineByNumber_.empty()) {
      return number >= 0 && static_cast<size_t>(number) < lineByNumber_.size()
                 ? lineByNumber_[static_cast<size_t>(number)]
                 : kNone;
    }
    // The comparison looks at the number alone; the 0 in the pair only completes its type.
    auto at = std::lower_bound(numbers_.begin(), numbers_.end(), std::make_pair(number, 0u),
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    return at != numbers_.end() && at->first == number ? at->second : kNone;
  }

  std::uint32_t firstOfLine(long number) const {
    const std::uint32_t line = lineOfNumber(number);
    return line == kNone ? kNone : flow_.lineStart[line];
  }

  // Whether any RESUME NEXT stands in the program: an error trap may then
  // go on after a RUN or CHAIN that failed.
  void facts() {
    for (size_t line = 0; line < lines_.size(); ++line) {
      const auto& pieces = lines_[line].pieces;
      for (const auto& s : lines_[line].statements.statements) {
        // NEXT must be the piece right after RESUME; a bare RESUME has too few pieces to look at.
        if (s.keyword != k_.resume || s.pieceCount < 2) continue;
        const Piece& p = pieces[s.firstPiece + 1];
        if (p.kind == PieceKind::Keyword && p.token == k_.next) resumeNext_ = true;
      }
    }
  }

  // operand is the program-wide index of the line reference behind the edge, kNone for an edge
  // that comes from no operand.
  void edge(std::uint32_t from, std::uint32_t to, StatementEdgeKind kind, bool conditional,
            std::uint32_t operand = kNone) {
    if (to == kNone) return;
    edges_.push_back({from, to, kind, conditional, operand});
  }

  // The statement that runs after statement j of the line at `position`
  // when it goes on: the next one of the line, or the next line's first
  // when the line ends or an ELSE branch begins (the branch before it is
  // done).
  std::uint32_t after(std::uint32_t position, std::uint32_t j) const {
    const std::uint32_t line = flow_.runOrder[position];
    if (j + 1 < count(line) && !statement(line, j + 1).isElse) return flow_.lineStart[line] + j + 1;
    return position + 1 < flow_.runOrder.size() ? flow_.lineStart[flow_.runOrder[position + 1]]
                                                : kNone;
  }

  // The next line in run order, which need not be the next one in the input.
  std::uint32_t nextLine(std::uint32_t position) const {
    return position + 1 < flow_.runOrder.size() ? flow_.lineStart[flow_.runOrder[position + 1]]
                                                : kNone;
  }

  // True means no plain edge to the following statement, not that the program stops: GOTO still
  // leaves by its operand's edge. WEND is listed because it goes on only through the edge back to
  // its WHILE, while NEXT is not, since it falls through once its loop is done.
  bool endsAlways(const Statement& s, std::span<const Piece> pieces) const {
    const std::uint16_t t = s.keyword;
    if (t == 0) return false;
    if (t == k_.end || t == k_.stop || t == k_.system || t == k_.goto_ || t == k_.return_ ||
        t == k_.resume || t == k_.new_ || t == k_.list || t == k_.llist || t == k_.wend) {
      return true;
    }
    if (t == k_.run || t == k_.chain) {
      const bool merge = s.pieceCount > 1 && pieces[s.firstPiece + 1].kind == PieceKind::Keyword &&
                         pieces[s.firstPiece + 1].token == k_.merge;
      // A failed RUN or CHAIN of another program goes to the error trap,
      // and RESUME NEXT there goes on after it.
      return merge || !resumeNext_;
    }
    return false;
  }

  void lineEdges(std::uint32_t position) {
    const std::uint32_t line = flow_.runOrder[position];
    const LineStatementsView& ls = lines_[line].statements;
    for (std::uint32_t j = 0; j < ls.statements.size(); ++j) {
      const Statement& s = ls.statements[j];
      const std::uint32_t id = flow_.lineStart[line] + j;
      bool ends = endsAlways(s, lines_[line].pieces);
      // One edge for each line number named, so ON X GOTO 100,200 gets two. Adding operandStart
      // makes the line's own operand index a program-wide one.
      for (std::uint32_t o = s.firstOperand; o < s.firstOperand + s.operandCount; ++o) {
        operandEdge(id, ls.operands[o], flow_.operandStart[line] + o);
      }
      if (s.keyword == k_.if_) {
        // For IF A THEN 100 the operand has already given the jump, so the statement after it on
        // the line is not the true branch and gets no edge from here.
        const bool thenJump =
            s.operandCount > 0 && ls.operands[s.firstOperand].kind == LineRefKind::Then;
        if (!thenJump && j + 1 < ls.statements.size())
          edge(id, id + 1, StatementEdgeKind::Next, true);
        // Where a false condition leads: to the matching ELSE, or past the whole rest of the line.
        const std::uint32_t otherwise = s.elseStatement != kNoStatement
                                            ? flow_.lineStart[line] + s.elseStatement
                                            : nextLine(position);
        edge(id, otherwise, StatementEdgeKind::Next, true);
        // Both ways out have their edges now; without this the fall-through below would add
        // another.
        ends = true;
      } else if (s.isElse) {
        // Entered from its IF only; an ELSE with its own line number jumps.
        if (s.operandCount > 0) {
          ends = true;
        } else if (j + 1 < ls.statements.size()) {
          edge(id, id + 1, StatementEdgeKind::Next, false);
          ends = true;
        }
      }
      if (s.keyword == k_.for_ || s.keyword == k_.next || s.keyword == k_.while_ ||
          s.keyword == k_.wend) {
        // Only collected here, because a loop may close on a later line. The position is stored
        // rather than the line, as after() needs it to find the next line in run order.
        loopStatements_.push_back({position, j});
      }
      flow_.ends[id] = ends;
      if (!ends) edge(id, after(position, j), StatementEdgeKind::Next, false);
    }
  }

  // A number with no kept line gives kNone, so no edge and no routine come of it. A GOSUB also
  // keeps its plain edge to the statement after it, which stands for the return.
  void operandEdge(std::uint32_t id, const LineOperand& o, std::uint32_t operand) {
    if (o.off || !isFlowKind(o.kind)) return;
    const std::uint32_t to = firstOfLine(o.target);
    if (isCallKind(o.kind)) {
      const bool trap = o.kind == LineRefKind::OnEventGosub;
      edge(id, to, trap ? StatementEdgeKind::Trap : StatementEdgeKind::Call,
           o.kind == LineRefKind::OnGosub, operand);
      if (to != kNone) routineStarts_.push_back({to, trap});
    } else if (o.kind == LineRefKind::OnErrorGoto) {
      edge(id, to, StatementEdgeKind::Trap, false, operand);
    } else {
      // ON ... GOTO goes on to the next statement when its value picks no entry, and THEN and ELSE
      // numbers depend on the condition.
      const bool conditional = o.kind == LineRefKind::OnGoto || o.kind == LineRefKind::Then ||
                               o.kind == LineRefKind::Else;
      edge(id, to, StatementEdgeKind::Jump, conditional, operand);
    }
  }

  // Looks past punctuation only; anything else before a name gives an empty result.
  std::string firstName(std::uint32_t line, const Statement& s) const {
    const auto& pieces = lines_[line].pieces;
    for (std::uint32_t p = s.firstPiece + 1; p < s.firstPiece + s.pieceCount; ++p) {
      if (pieces[p].kind == PieceKind::Name) return nameKey(lines_[line].text, pieces[p]);
      if (pieces[p].kind != PieceKind::Punctuation) break;
    }
    return {};
  }

  // The variables a NEXT names, in order; none for a bare NEXT.
  std::vector<std::string> nextNames(std::uint32_t line, const Statement& s) const {
    std::vector<std::string> names;
    const auto& pieces = lines_[line].pieces;
    for (std::uint32_t p = s.firstPiece + 1; p < s.firstPiece + s.pieceCount; ++p) {
      if (pieces[p].kind == PieceKind::Name) names.push_back(nameKey(lines_[line].text, pieces[p]));
    }
    return names;
  }

  // FOR and NEXT, WHILE and WEND, paired in run order as the text stands.
  void pairLoops() {
    // Two separate stacks, so an open WHILE never hides a FOR from its NEXT. They hold indexes
    // into flow_.loops.
    std::vector<size_t> fors, whiles;  // open loops, innermost last
    for (const auto& [position, j] : loopStatements_) {
      const std::uint32_t line = flow_.runOrder[position];
      const Statement& s = statement(line, j);
      const std::uint32_t id = flow_.lineStart[line] + j;
      if (s.keyword == k_.for_) {
        fors.push_back(flow_.loops.size());
        flow_.loops.push_back({LoopKind::For, id, kNoStatement, firstName(line, s)});
        // Pushed for every loop, WHILE as well, so that one index serves both flow_.loops and
        // openPositions_.
        openPositions_.push_back({position, j});
      } else if (s.keyword == k_.while_) {
        whiles.push_back(flow_.loops.size());
        flow_.loops.push_back({LoopKind::While, id, kNoStatement, {}});
        openPositions_.push_back({position, j});
      } else if (s.keyword == k_.wend) {
        if (whiles.empty()) {
          flow_.unmatchedCloses.push_back(id);
          continue;
        }
        closeLoop(whiles.back(), id, position, j);
        whiles.pop_back();
      } else {
        closeFors(fors, nextNames(line, s), id, position, j);
      }
    }
  }

  void closeFors(std::vector<size_t>& fors, const std::vector<std::string>& names, std::uint32_t id,
                 std::uint32_t position, std::uint32_t j) {
    if (names.empty()) {
      if (fors.empty()) {
        flow_.unmatchedCloses.push_back(id);
        return;
      }
      closeLoop(fors.back(), id, position, j);
      fors.pop_back();
      return;
    }
    for (const auto& name : names) {
      // Searches from the innermost loop outwards, so of two open loops with the same variable the
      // inner one is taken.
      auto match = std::find_if(fors.rbegin(), fors.rend(),
                                [&](size_t l) { return flow_.loops[l].variable == name; });
      if (match == fors.rend()) {
        flow_.unmatchedCloses.push_back(id);
        // The first name without an open FOR ends the list: the names after it are not tried, and
        // the statement is recorded once.
        return;
      }
      // A NEXT of an outer variable closes the loops inside it as well.
      closeLoop(*match, id, position, j);
      // std::next(match).base() points at the matched loop itself. With I, J and K open, NEXT J
      // removes J and K and leaves I; K keeps kNoStatement as its close.
      fors.erase(std::next(match).base(), fors.end());
    }
  }

  void closeLoop(size_t index, std::uint32_t id, std::uint32_t position, std::uint32_t j) {
    FlowLoop& loop = flow_.loops[index];
    if (loop.close != kNoStatement) return;
    loop.close = id;
    const auto [openPos, openJ] = openPositions_[index];
    const std::uint32_t past = after(position, j);
    // The way round the body: a FOR whose range is empty or a WHILE that is false at once goes
    // straight past the close.
    edge(loop.open, past, StatementEdgeKind::Loop, true);
    if (loop.kind == LoopKind::For) {
      // Back to the statement after the FOR, not to the FOR, which would set the variable to its
      // start again. WEND does go back to its WHILE, because the condition is tested anew.
      edge(id, after(openPos, openJ), StatementEdgeKind::Loop, true);
    } else {
      edge(id, loop.open, StatementEdgeKind::Loop, false);
    }
  }

  // A counting sort by source. Edges from statements 0, 2 and 0 of three give the counts 0, 2, 0,
  // 1 and the sums 0, 2, 2, 3: statement 0 owns edges 0 and 1, statement 1 none, statement 2 edge
  // 2. Edges of one statement keep the order they were added in.
  void sortEdges() {
    const size_t statements = flow_.lineStart.back();
    flow_.edgeStart.assign(statements + 1, 0);
    for (const auto& e : edges_) ++flow_.edgeStart[e.from + 1];
    std::partial_sum(flow_.edgeStart.begin(), flow_.edgeStart.end(), flow_.edgeStart.begin());
    flow_.edges.resize(edges_.size());
    // A copy that moves forward as edges are placed; edgeStart itself must keep the starts.
    std::vector<std::uint32_t> fill(flow_.edgeStart.begin(), flow_.edgeStart.end() - 1);
    for (const auto& e : edges_) flow_.edges[fill[e.from]++] = e;
  }

  // The routines and whether each reaches a RETURN: the statements from
  // which a RETURN can be reached without a call are found once, backwards.
  void findRoutines() {
    const size_t statements = flow_.lineStart.back();
    // The same layout turned round: for each statement, the sources of the edges that lead to it.
    // Calls are left out, since a RETURN in the called routine does not end the caller.
    std::vector<std::uint32_t> backStart(statements + 1, 0);
    for (const auto& e : flow_.edges) {
      if (withinRoutine(e.kind)) ++backStart[e.to + 1];
    }
    std::partial_sum(backStart.begin(), backStart.end(), backStart.begin());
    std::vector<std::uint32_t> back(backStart.back());
    std::vector<std::uint32_t> fill(backStart.begin(), backStart.end() - 1);
    for (const auto& e : flow_.edges) {
      if (withinRoutine(e.kind)) back[fill[e.to]++] = e.from;
    }
    std::vector<bool> returns(statements, false);
    std::vector<std::uint32_t> work;
    for (std::uint32_t line : flow_.runOrder) {
      for (std::uint32_t j = 0; j < count(line); ++j) {
        if (statement(line, j).keyword == k_.return_) {
          returns[flow_.lineStart[line] + j] = true;
          work.push_back(flow_.lineStart[line] + j);
        }
      }
    }
    while (!work.empty()) {
      const std::uint32_t s = work.back();
      work.pop_back();
      for (std::uint32_t i = backStart[s]; i < backStart[s + 1]; ++i) {
        // The mark is set before the push, so each statement enters the list at most once and
        // loops in the program cannot keep this going.
        if (!returns[back[i]]) {
          returns[back[i]] = true;
          work.push_back(back[i]);
        }
      }
    }
    // Brings the entries of one start together. A routine counts as a trap only if every entry
    // says so: (40, false) and (40, true) give one routine with trap false.
    std::sort(routineStarts_.begin(), routineStarts_.end());
    for (size_t i = 0; i < routineStarts_.size(); ++i) {
      const auto [start, trap] = routineStarts_[i];
      if (!flow_.routines.empty() && flow_.routines.back().start == start) {
        flow_.routines.back().trap = flow_.routines.back().trap && trap;
        continue;
      }
      flow_.routines.push_back({start, trap, returns[start]});
    }
  }

  const std::vector<FlowLineInput>& lines_;
  const KeywordTokens& k_;
  ProgramFlow flow_;
  std::vector<std::pair<long, std::uint32_t>> numbers_;  // kept numbered lines by number
  std::vector<std::uint32_t> lineByNumber_;  // the same by number, kNone for none; or empty
  std::vector<StatementEdge> edges_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> loopStatements_;  // (position, j)
  std::vector<std::pair<std::uint32_t, std::uint32_t>> openPositions_;   // per loop: (position, j)
  // (first statement, whether by a trap), one for each reference, repeats included.
  std::vector<std::pair<std::uint32_t, bool>> routineStarts_;
  bool resumeNext_ = false;

 public:
  static bool withinRoutine(StatementEdgeKind kind) {
    return kind == StatementEdgeKind::Next || kind == StatementEdgeKind::Jump ||
           kind == StatementEdgeKind::Loop;
  }
};

}  // namespace

ProgramFlow buildProgramFlow(const std::vector<FlowLineInput>& lines) {
  return FlowBuilder(lines).build();
}

std::uint32_t lineOfStatement(const ProgramFlow& flow, std::uint32_t s) {
  if (s < flow.statementLine.size()) return flow.statementLine[s];
  auto at = std::upper_bound(flow.lineStart.begin(), flow.lineStart.end(), s);
  return static_cast<std::uint32_t>(at - flow.lineStart.begin() - 1);
}

// Follows every kind of edge from the first statement run, conditional or not, so it tells what
// may run, not what will.
std::vector<bool> reachedStatements(const ProgramFlow& flow) {
  const size_t statements = flow.ends.size();
  std::vector<bool> reached(statements, false);
  if (flow.runOrder.empty() || statements == 0) return reached;
  std::vector<std::uint32_t> work = {flow.lineStart[flow.runOrder.front()]};
  reached[work.front()] = true;
  while (!work.empty()) {
    const std::uint32_t s = work.back();
    work.pop_back();
    for (std::uint32_t i = flow.edgeStart[s]; i < flow.edgeStart[s + 1]; ++i) {
      const std::uint32_t to = flow.edges[i].to;
      if (!reached[to]) {
        reached[to] = true;
        work.push_back(to);
      }
    }
  }
  return reached;
}

// Copies the body, because of() hands out its own buffer, and sorts it into id order.
std::vector<std::uint32_t> routineBody(const ProgramFlow& flow, std::uint32_t start) {
  RoutineBodies bodies(flow);
  std::vector<std::uint32_t> body = bodies.of(start);
  std::sort(body.begin(), body.end());
  return body;
}

RoutineBodies::RoutineBodies(const ProgramFlow& flow) : flow_(flow), walked_(flow.ends.size(), 0) {}

// The reference is to a buffer that the next call overwrites, and the statements come in the order
// of the walk, unsorted. A start beyond the last statement gives an empty body.
const std::vector<std::uint32_t>& RoutineBodies::of(std::uint32_t start) {
  // Each walk has its own number, and a statement counts as visited when it carries that number.
  // The marks of earlier walks then need no clearing between calls.
  const std::uint32_t walk = ++walk_;
  body_.clear();
  if (start >= walked_.size()) return body_;
  std::vector<std::uint32_t>& work = work_;
  work.assign(1, start);
  walked_[start] = walk;
  while (!work.empty()) {
    const std::uint32_t s = work.back();
    work.pop_back();
    body_.push_back(s);
    for (std::uint32_t i = flow_.edgeStart[s]; i < flow_.edgeStart[s + 1]; ++i) {
      const StatementEdge& e = flow_.edges[i];
      const bool inside = e.kind == StatementEdgeKind::Next || e.kind == StatementEdgeKind::Jump ||
                          e.kind == StatementEdgeKind::Loop;
      if (inside && walked_[e.to] != walk) {
        walked_[e.to] = walk;
        work.push_back(e.to);
      }
    }
  }
  return body_;
}

}  // namespace korva
