/*
 * Splits the pieces of one BASIC line into statements and line-number operands in a single pass
 * from left to right. StatementReader keeps the last statement in the output open while it takes
 * pieces, and closes it at a colon, a branch or a remark. The last word that can take a line
 * number is remembered, and decides the kind of the numbers after it. IFs wait on a stack for
 * their ELSE. readStatements runs the pass into new vectors, while StatementsReader reuses its own
 * from line to line. The token functions at the top supply the keyword codes that the pass
 * compares with.
 */
#include "reading/interpreter/statements.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "reading/interpreter/keyword_tokens.h"
#include "reading/interpreter/token_tables.h"

namespace korva {

// The high byte is the prefix, 0 for a one-byte token, and the low byte the code: 0xFE84 looks up
// prefix 0xFE, code 0x84.
std::string_view tokenText(std::uint16_t token) {
  return keywordOf(static_cast<unsigned char>(token >> 8), static_cast<unsigned char>(token));
}

// Searches the codes without a prefix first, then those after each prefix, and returns the first
// match. An empty keyword must be refused, because codes that stand for no keyword read as empty
// text too and would match it.
std::uint16_t tokenOf(std::string_view keyword) {
  for (unsigned prefix : {0u, 0xFDu, 0xFEu, 0xFFu}) {
    for (unsigned code = 0x80; code <= 0xFF; ++code) {
      const auto token = static_cast<std::uint16_t>((prefix << 8) | code);
      if (!keyword.empty() && tokenText(token) == keyword) return token;
    }
  }
  return 0;
}

// Built once, on first use, since each tokenOf call may search all 512 codes. A keyword the tables
// lack is left as 0, the same value that stands for "no keyword" in a statement.
const KeywordTokens& keywordTokens() {
  static const KeywordTokens tokens = [] {
    KeywordTokens t;
    t.auto_ = tokenOf("AUTO");
    t.call = tokenOf("CALL");
    t.chain = tokenOf("CHAIN");
    t.common = tokenOf("COMMON");
    t.data = tokenOf("DATA");
    t.def = tokenOf("DEF");
    t.defdbl = tokenOf("DEFDBL");
    t.defint = tokenOf("DEFINT");
    t.defsng = tokenOf("DEFSNG");
    t.defstr = tokenOf("DEFSTR");
    t.delete_ = tokenOf("DELETE");
    t.dim = tokenOf("DIM");
    t.edit = tokenOf("EDIT");
    t.else_ = tokenOf("ELSE");
    t.end = tokenOf("END");
    t.erl = tokenOf("ERL");
    t.error = tokenOf("ERROR");
    t.field = tokenOf("FIELD");
    t.fn = tokenOf("FN");
    t.for_ = tokenOf("FOR");
    t.get = tokenOf("GET");
    t.gosub = tokenOf("GOSUB");
    t.goto_ = tokenOf("GOTO");
    t.if_ = tokenOf("IF");
    t.input = tokenOf("INPUT");
    t.key = tokenOf("KEY");
    t.let = tokenOf("LET");
    t.line = tokenOf("LINE");
    t.list = tokenOf("LIST");
    t.llist = tokenOf("LLIST");
    t.lset = tokenOf("LSET");
    t.merge = tokenOf("MERGE");
    t.new_ = tokenOf("NEW");
    t.next = tokenOf("NEXT");
    t.on = tokenOf("ON");
    t.com = tokenOf("COM");
    t.pen = tokenOf("PEN");
    t.play = tokenOf("PLAY");
    t.strig = tokenOf("STRIG");
    t.timer = tokenOf("TIMER");
    t.read = tokenOf("READ");
    t.rem = tokenOf("REM");
    t.remark = tokenOf("'");
    t.renum = tokenOf("RENUM");
    t.restore = tokenOf("RESTORE");
    t.resume = tokenOf("RESUME");
    t.return_ = tokenOf("RETURN");
    t.rset = tokenOf("RSET");
    t.run = tokenOf("RUN");
    t.stop = tokenOf("STOP");
    t.swap = tokenOf("SWAP");
    t.system = tokenOf("SYSTEM");
    t.then = tokenOf("THEN");
    t.wend = tokenOf("WEND");
    t.while_ = tokenOf("WHILE");
    t.mid = tokenOf("MID$");
    t.erase = tokenOf("ERASE");
    t.to = tokenOf("TO");
    t.step = tokenOf("STEP");
    t.equals = tokenOf("=");
    t.open = tokenOf("OPEN");
    t.option = tokenOf("OPTION");
    t.name = tokenOf("NAME");
    t.kill = tokenOf("KILL");
    t.close = tokenOf("CLOSE");
    t.print = tokenOf("PRINT");
    t.lprint = tokenOf("LPRINT");
    t.write = tokenOf("WRITE");
    t.put = tokenOf("PUT");
    t.usr = tokenOf("USR");
    t.varptr = tokenOf("VARPTR");
    t.out = tokenOf("OUT");
    t.poke = tokenOf("POKE");
    t.files = tokenOf("FILES");
    t.load = tokenOf("LOAD");
    t.save = tokenOf("SAVE");
    t.bload = tokenOf("BLOAD");
    t.bsave = tokenOf("BSAVE");
    t.chdir = tokenOf("CHDIR");
    t.mkdir = tokenOf("MKDIR");
    t.rmdir = tokenOf("RMDIR");
    t.shell = tokenOf("SHELL");
    return t;
  }();
  return tokens;
}

std::string_view lineRefKindName(LineRefKind kind) {
  // Indexed by the numeric value of the kind with no range check, so the names must stay in the
  // order of LineRefKind, and a new kind needs its name here.
  static constexpr std::array<std::string_view, 23> kNames = {
      "goto",         "gosub",       "then",     "else",          "restore",
      "resume",       "return",      "run",      "erl",           "list",
      "llist",        "delete",      "edit",     "renum",         "auto",
      "chain-delete", "on-goto",     "on-gosub", "on-error-goto", "on-event-gosub",
      "chain",        "chain-merge", "other"};
  return kNames[static_cast<size_t>(kind)];
}

bool isJumpKind(LineRefKind kind) {
  switch (kind) {
    case LineRefKind::Goto:
    case LineRefKind::Then:
    case LineRefKind::Else:
    case LineRefKind::OnGoto:
    case LineRefKind::Return:
    case LineRefKind::Resume:
    case LineRefKind::Run:
      return true;
    // Kinds that merely name a line, such as RESTORE or LIST, end here, and so do the calls, which
    // isCallKind covers.
    default:
      return false;
  }
}

bool isCallKind(LineRefKind kind) {
  return kind == LineRefKind::Gosub || kind == LineRefKind::OnGosub ||
         kind == LineRefKind::OnEventGosub;
}

// ON ERROR GOTO only sets a handler, and CHAIN's number is a line of the program it loads, so both
// count as flow without being jumps.
bool isFlowKind(LineRefKind kind) {
  return isJumpKind(kind) || isCallKind(kind) || kind == LineRefKind::OnErrorGoto ||
         kind == LineRefKind::Chain || kind == LineRefKind::ChainMerge;
}

namespace {

// The character is read from the line at the piece's 1-based column; the bounds are tested first
// so that the index stays inside the text.
bool isPunctuation(const Piece& p, std::string_view line, char c) {
  return p.kind == PieceKind::Punctuation && p.column >= 1 && p.column <= line.size() &&
         line[p.column - 1] == c;
}

// Reads one line's pieces into statements, one piece at a time.
class StatementReader {
 public:
  // Reads into `out` and `pending`, which are empty.
  StatementReader(std::span<const Piece> pieces, std::string_view line, LineStatements& out,
                  std::vector<std::uint32_t>& pending)
      : pieces_(pieces), line_(line), k_(keywordTokens()), out_(out), pending_(pending) {}

  void read() {
    if (out_.statements.capacity() < 4) out_.statements.reserve(4);
    // A statement must be open before the first take, as current() needs one to exist. It also
    // gives a line without pieces its one empty statement.
    open(0);
    for (std::uint32_t i = 0; i < pieces_.size();) i = take(i);
    close(static_cast<std::uint32_t>(pieces_.size()));
  }

 private:
  // Set by the first keyword after ON: ERROR, an event name, or anything else. In ON K GOTO 10
  // that keyword is GOTO itself, which gives Value.
  enum class OnKind { None, Error, Event, Value };

  // The reference lasts only until the next open, whose push_back may move the statements; fetch
  // it again afterwards.
  Statement& current() { return out_.statements.back(); }
  const Statement& current() const { return out_.statements.back(); }

  // Resets what belongs to one statement but not owner_ and inElse_: a branch runs on across
  // colons, so each statement after THEN or ELSE inherits them. Callers that change the branch
  // must do so before opening.
  void open(std::uint32_t piece) {
    Statement s;
    s.firstPiece = piece;
    s.firstOperand = static_cast<std::uint32_t>(out_.operands.size());
    s.owner = owner_;
    s.inElse = inElse_;
    out_.statements.push_back(s);
    lineWord_ = 0;
    onKind_ = OnKind::None;
    chainMerge_ = false;
    depth_ = 0;
    commas_ = 0;
  }

  void close(std::uint32_t end) {
    Statement& s = current();
    s.pieceCount = end - s.firstPiece;
    s.operandCount = static_cast<std::uint32_t>(out_.operands.size()) - s.firstOperand;
    if (s.pieceCount > 0) {
      s.column = pieces_[s.firstPiece].column;
    } else {
      // An empty statement has no piece of its own, so it takes the column of the piece that ended
      // it, or one past the text: column 6 on a line of 5 characters.
      s.column =
          end < pieces_.size() ? pieces_[end].column : static_cast<std::uint32_t>(line_.size() + 1);
    }
  }

  // Takes the piece at `i` and the pieces that belong with it; returns
  // the next piece to take.
  std::uint32_t take(std::uint32_t i) {
    const Piece& p = pieces_[i];
    const bool first = i == current().firstPiece;
    if (p.kind == PieceKind::Separator) {
      close(i);
      open(i + 1);
      return i + 1;
    }
    if (p.kind == PieceKind::Keyword) return takeKeyword(i, first);
    if (p.kind == PieceKind::LineNumber) {
      // CHAIN's line is an ordinary number, recognised by position: right after the first comma
      // outside parentheses. In CHAIN "OVL",A+100 the 100 follows a plus sign and is not taken.
      addOperand(i, kindOfNumber(), p.value, true);
    } else if (p.kind == PieceKind::Number && current().keyword == k_.chain && commas_ == 1 &&
               i > 0 && isPunctuation(pieces_[i - 1], line_, ',')) {
      if (auto n = plainNumber(p)) {
        addOperand(i, chainMerge_ ? LineRefKind::ChainMerge : LineRefKind::Chain, *n, false);
      }
    } else if (p.kind == PieceKind::Punctuation) {
      notePunctuation(p);
    }
    return i + 1;
  }

  std::uint32_t takeKeyword(std::uint32_t i, bool first) {
    const Piece& p = pieces_[i];
    if (p.token == k_.else_) return openElse(i);
    // A remark may follow a statement without a colon, so it ends that statement and becomes the
    // first piece of its own.
    if ((p.token == k_.remark || p.token == k_.rem) && !first) {
      close(i);
      open(i);
      first = true;
    }
    // Holds only while the IF itself is open. In IF A THEN GOTO 40 the branch has already begun
    // when GOTO arrives, so GOTO is an ordinary first keyword there.
    if (p.token == k_.goto_ && current().keyword == k_.if_) return openBranch(i, true);
    // A later keyword leaves this alone: in A = B the equals sign is not the first piece, so the
    // keyword stays 0, the mark of an assignment.
    if (first) current().keyword = p.token;
    noteWord(p);
    if (p.token == k_.then && current().keyword == k_.if_) return openBranch(i + 1, false);
    return i + 1;
  }

  // THEN (or GOTO in IF ... GOTO) opens the IF's first branch; a line
  // number right after THEN stays in the IF statement as its jump.
  std::uint32_t openBranch(std::uint32_t next, bool beforeGoto) {
    // Kept as an index, since opening the branch may move the statements.
    const auto ifIndex = static_cast<std::uint32_t>(out_.statements.size() - 1);
    pending_.push_back(ifIndex);
    if (!beforeGoto && next < pieces_.size() && pieces_[next].kind == PieceKind::LineNumber) {
      addOperand(next, LineRefKind::Then, pieces_[next].value, true);
      next = pastSeparator(next + 1);
    }
    // The number was added before this, because close counts the operands gathered so far. A colon
    // skipped after the number falls among the IF's pieces.
    close(next);
    owner_ = ifIndex;
    inElse_ = false;
    open(next);
    // The GOTO piece is stepped over and never reaches noteWord, so its keyword and line word are
    // set by hand, after open has cleared them.
    if (beforeGoto) {
      current().keyword = k_.goto_;
      lineWord_ = k_.goto_;
      return next + 1;
    }
    return next;
  }

  // ELSE closes the branch before it and opens the ELSE branch of the
  // innermost IF still open; its own line number is its jump.
  std::uint32_t openElse(std::uint32_t i) {
    close(i);
    // Each IF is popped when matched and so gets one ELSE at most. In IF A THEN IF B THEN 10 ELSE
    // 20 ELSE 30 the first ELSE goes to IF B, the second to IF A. An ELSE with no IF waiting still
    // opens a statement, with no owner.
    std::uint32_t matched = kNoStatement;
    if (!pending_.empty()) {
      matched = pending_.back();
      pending_.pop_back();
    }
    owner_ = matched;
    inElse_ = true;
    open(i);
    const auto index = static_cast<std::uint32_t>(out_.statements.size() - 1);
    current().isElse = true;
    current().keyword = k_.else_;
    if (matched != kNoStatement) out_.statements[matched].elseStatement = index;
    std::uint32_t next = i + 1;
    if (next < pieces_.size() && pieces_[next].kind == PieceKind::LineNumber) {
      addOperand(next, LineRefKind::Else, pieces_[next].value, true);
      next = pastSeparator(next + 1);
    }
    // The ELSE marker is a statement by itself and its branch starts another, even an empty one:
    // IF A THEN 40 ELSE 50 gives four statements, the IF, an empty branch, the ELSE and an empty
    // branch.
    close(next);
    open(next);
    return next;
  }

  // A colon right after THEN n or ELSE n opens no empty statement.
  std::uint32_t pastSeparator(std::uint32_t i) const {
    return i < pieces_.size() && pieces_[i].kind == PieceKind::Separator ? i + 1 : i;
  }

  void noteWord(const Piece& p) {
    const std::uint16_t t = p.token;
    const Statement& s = current();
    // ON passes through here as well, just after it became the statement's keyword, so it must not
    // count as the word that follows it.
    if (s.keyword == k_.on && onKind_ == OnKind::None && t != k_.on) {
      if (t == k_.error) {
        onKind_ = OnKind::Error;
      } else if (t == k_.key || t == k_.timer || t == k_.com || t == k_.pen || t == k_.play ||
                 t == k_.strig) {
        onKind_ = OnKind::Event;
      } else {
        onKind_ = OnKind::Value;
      }
    }
    if (s.keyword == k_.chain && t == k_.merge) chainMerge_ = true;
    // The word holds until another of these or the next statement, so both numbers of ON K GOTO
    // 10, 20 get its kind. Other keywords do not disturb it, such as the equals sign in ERL = 100.
    if (t == k_.goto_ || t == k_.gosub || t == k_.then || t == k_.else_ || t == k_.restore ||
        t == k_.resume || t == k_.return_ || t == k_.run || t == k_.erl || t == k_.list ||
        t == k_.llist || t == k_.delete_ || t == k_.edit || t == k_.auto_ || t == k_.renum) {
      lineWord_ = t;
    }
  }

  // Commas inside parentheses do not count: in CHAIN F$(1,2),1000 commas_ is 0 at the 2 and 1 at
  // the 1000. A stray closing parenthesis leaves the depth at 0, as below it no later comma would
  // count.
  void notePunctuation(const Piece& p) {
    if (isPunctuation(p, line_, '(')) ++depth_;
    if (isPunctuation(p, line_, ')') && depth_ > 0) --depth_;
    if (isPunctuation(p, line_, ',') && depth_ == 0) ++commas_;
  }

  LineRefKind kindOfNumber() const {
    const std::uint16_t w = lineWord_;
    const bool on = current().keyword == k_.on;
    if (w == k_.goto_) {
      if (on && onKind_ == OnKind::Error) return LineRefKind::OnErrorGoto;
      return on ? LineRefKind::OnGoto : LineRefKind::Goto;
    }
    if (w == k_.gosub) {
      if (on && onKind_ == OnKind::Event) return LineRefKind::OnEventGosub;
      return on ? LineRefKind::OnGosub : LineRefKind::Gosub;
    }
    if (w == k_.delete_) {
      // In CHAIN MERGE "OVL",100,ALL,DELETE 200-300 both ends of the range come here as
      // ChainDelete.
      return current().keyword == k_.chain ? LineRefKind::ChainDelete : LineRefKind::Delete;
    }
    const std::pair<std::uint16_t, LineRefKind> plain[] = {
        {k_.then, LineRefKind::Then},       {k_.else_, LineRefKind::Else},
        {k_.restore, LineRefKind::Restore}, {k_.resume, LineRefKind::Resume},
        {k_.return_, LineRefKind::Return},  {k_.run, LineRefKind::Run},
        {k_.erl, LineRefKind::Erl},         {k_.list, LineRefKind::List},
        {k_.llist, LineRefKind::Llist},     {k_.edit, LineRefKind::Edit},
        {k_.auto_, LineRefKind::Auto},      {k_.renum, LineRefKind::Renum}};
    for (const auto& [token, kind] : plain) {
      // Without the test for 0, a number with no line word before it would match any keyword whose
      // token was not found.
      if (w == token && w != 0) return kind;
    }
    return LineRefKind::Other;
  }

  // The value of a constant written as plain digits; none for any other form.
  std::optional<long> plainNumber(const Piece& p) const {
    if (p.column < 1 || p.column - 1 + p.length > line_.size() || p.length == 0) return {};
    long value = 0;
    for (char c : line_.substr(p.column - 1, p.length)) {
      if (c == ' ') continue;
      // Long enough to tell a line number from one past the last; the model judges.
      if (c < '0' || c > '9' || value > 99999) return {};
      value = value * 10 + (c - '0');
    }
    return value;
  }

  // Must run while the statement that owns the operand is still open, since statements claim
  // operands by their range in the array.
  void addOperand(std::uint32_t i, LineRefKind kind, long target, bool stored) {
    const Piece& p = pieces_[i];
    LineOperand o;
    o.kind = kind;
    o.target = target;
    o.piece = i;
    o.column = p.column;
    o.length = p.length;
    o.stored = stored;
    o.off = target == 0 && (kind == LineRefKind::OnErrorGoto || kind == LineRefKind::Resume ||
                            kind == LineRefKind::OnEventGosub);
    if (out_.operands.empty()) out_.operands.reserve(4);  // an ON list grows no further mostly
    out_.operands.push_back(o);
  }

  // Views and references into the caller's data, which must outlive the reader; each caller builds
  // one for a single read and drops it.
  std::span<const Piece> pieces_;
  std::string_view line_;
  const KeywordTokens& k_;
  LineStatements& out_;
  std::vector<std::uint32_t>& pending_;  // IFs whose ELSE may still come, innermost last
  std::uint32_t owner_ = kNoStatement;
  bool inElse_ = false;
  std::uint16_t lineWord_ = 0;
  OnKind onKind_ = OnKind::None;
  bool chainMerge_ = false;
  int depth_ = 0;
  int commas_ = 0;  // at depth 0 in the statement so far
};

}  // namespace

// The view stays good only while the vectors of `statements` live and do not change.
LineStatementsView viewOf(const LineStatements& statements) {
  return {statements.statements, statements.operands};
}

LineStatements readStatements(const LineReading& reading, std::string_view line) {
  LineStatements out;
  std::vector<std::uint32_t> pending;
  StatementReader(reading.pieces, line, out, pending).read();
  return out;
}

// Clearing keeps the room already allocated. IFs that found no ELSE may remain in pending_ from
// the line before, and an ELSE here would pair with their stale indices. The result is scratch_
// itself, which the next call overwrites.
const LineStatements& StatementsReader::readHere(std::span<const Piece> pieces,
                                                 std::string_view line) {
  scratch_.statements.clear();
  scratch_.operands.clear();
  pending_.clear();
  StatementReader(pieces, line, scratch_, pending_).read();
  return scratch_;
}

LineStatements StatementsReader::read(const LineReading& reading, std::string_view line) {
  return readHere(reading.pieces, line);  // a copy: its vectors as long as their contents
}

LineStatementsView StatementsReader::readAppending(std::span<const Piece> pieces,
                                                   std::string_view line,
                                                   std::vector<Statement>& statements,
                                                   std::vector<LineOperand>& operands) {
  const LineStatements& read = readHere(pieces, line);
  // The old sizes are noted before the inserts and the spans made after both, since an insert may
  // move the arrays. With 10 statements present and 3 added, the view starts at 10, and an owner
  // of 0 means the first of those 3.
  const size_t firstStatement = statements.size(), firstOperand = operands.size();
  statements.insert(statements.end(), read.statements.begin(), read.statements.end());
  operands.insert(operands.end(), read.operands.begin(), read.operands.end());
  return {std::span<const Statement>(statements).subspan(firstStatement),
          std::span<const LineOperand>(operands).subspan(firstOperand)};
}

}  // namespace korva
