/*
 * Reads a BASIC program without running it and records which programs it starts, which files it
 * uses, how its lines lead to one another and where variables are read and assigned. Reader makes
 * one pass in file order, gathering records and the sources of variables' values; resolveAll works
 * out program and file names afterwards, since a name may be assigned further down. The functions
 * after findProgramLinks work on the finished ProgramLinks. They walk its line graph forwards,
 * backwards or to a fixed point, and find a line's variable uses between its firstUse and the next
 * line's.
 */
#include "reading/interpreter/program_links.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "reading/interpreter/token_tables.h"
#include "reading/interpreter/tokeniser.h"

namespace korva {

namespace {

// More values than this for one name are not worth listing: it is computed.
constexpr size_t kMostValues = 256;

// Tries the one-byte codes first, then those behind the prefixes FD, FE and FF. The prefix goes
// into the high byte, so prefix FE with code 81 gives FE81. A word the table lacks gives 0. The
// results are compared with Piece::token, so both have to be packed alike.
uint16_t tokenOf(std::string_view word) {
  for (unsigned prefix : {0u, 0xFDu, 0xFEu, 0xFFu}) {
    for (unsigned code = 0x80; code <= 0xFF; ++code) {
      if (keywordOf(static_cast<unsigned char>(prefix), static_cast<unsigned char>(code)) == word)
        return static_cast<uint16_t>(prefix << 8 | code);
    }
  }
  return 0;
}

// The tokens the reading looks for, found once in the interpreter's table.
struct Tokens {
  // Each initialiser may search 512 codes, which is why tokens() keeps one instance for the whole
  // run.
  uint16_t run = tokenOf("RUN"), chain = tokenOf("CHAIN"), merge = tokenOf("MERGE"),
           load = tokenOf("LOAD"), open = tokenOf("OPEN"), field = tokenOf("FIELD"),
           kill = tokenOf("KILL"), name = tokenOf("NAME"), bload = tokenOf("BLOAD"),
           bsave = tokenOf("BSAVE"), save = tokenOf("SAVE"), chdir = tokenOf("CHDIR"),
           shell = tokenOf("SHELL"), common = tokenOf("COMMON"), read = tokenOf("READ"),
           input = tokenOf("INPUT"), line = tokenOf("LINE"), let = tokenOf("LET"),
           forWord = tokenOf("FOR"), then = tokenOf("THEN"), elseWord = tokenOf("ELSE"),
           deleteWord = tokenOf("DELETE"), len = tokenOf("LEN"), equals = tokenOf("="),
           plus = tokenOf("+"), minus = tokenOf("-"), defstr = tokenOf("DEFSTR"),
           defint = tokenOf("DEFINT"), defsng = tokenOf("DEFSNG"), defdbl = tokenOf("DEFDBL"),
           ifWord = tokenOf("IF"), gotoWord = tokenOf("GOTO"), gosub = tokenOf("GOSUB"),
           resume = tokenOf("RESUME"), returnWord = tokenOf("RETURN"), end = tokenOf("END"),
           stop = tokenOf("STOP"), get = tokenOf("GET"), put = tokenOf("PUT"),
           clear = tokenOf("CLEAR"), on = tokenOf("ON"), error = tokenOf("ERROR"),
           key = tokenOf("KEY"), timer = tokenOf("TIMER"), com = tokenOf("COM"),
           pen = tokenOf("PEN"), strig = tokenOf("STRIG"), play = tokenOf("PLAY"),
           system = tokenOf("SYSTEM"), mid = tokenOf("MID$"), rem = tokenOf("REM"),
           apostrophe = tokenOf("'"), lset = tokenOf("LSET"), rset = tokenOf("RSET"),
           swap = tokenOf("SWAP"), fn = tokenOf("FN"), def = tokenOf("DEF"), dim = tokenOf("DIM"),
           to = tokenOf("TO");
};

const Tokens& tokens() {
  static const Tokens t;
  return t;
}

bool sameWord(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters of b as
  // a has. The casts keep toupper defined for characters above 127.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// One term of a concatenation: a literal, a variable's values, or something
// the reading cannot follow.
struct Term {
  // With Unknown as the default, a default-built Term makes the expression that holds it computed.
  enum Kind { Literal, Variable, Unknown } kind = Unknown;
  std::string text;  // the literal, or the variable's key
};

// A value as written, kept unevaluated until the whole program has been read. expression() gives
// it at least one term.
struct Expression {
  std::string text;
  long column = 0;
  std::vector<Term> terms;
};

// Where a variable's values come from.
struct ValueSources {
  // Assignments gather here from the whole program regardless of order or path: A$="X" in one
  // branch and A$="Y" in another make both candidates.
  std::vector<Expression> assigned;
  bool computed = false;  // typed in, patched, read from a file
  bool read = false;      // READ from the DATA table
};

// The first letter's type for names without a sign, as DEFxxx set them.
struct DefaultTypes {
  std::array<char, 26> sign;
  // "!" is single precision, the type of a name without a sign until a DEFxxx changes it.
  DefaultTypes() { sign.fill('!'); }
  char of(char letter) const {
    unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(letter)));
    return c >= 'A' && c <= 'Z' ? sign[c - 'A'] : '!';
  }
};

// Holds the state of one pass over a program: the current line and statement and, kept from line
// to line, the default types, value sources and DATA items. readLines has to run before
// resolveAll, which evaluates names against what the pass gathered. out_ is a reference, so the
// ProgramLinks must outlive the Reader.
class Reader {
 public:
  explicit Reader(ProgramLinks& out) : out_(out) {}

  void readLines(const std::vector<ReadLine>& lines) {
    for (const ReadLine& line : lines) {
      // A copy, because text() hands out views of line_; they hold until the next line is read.
      line_ = std::string(line.text);
      reading_ = line.reading;
      fileLine_ = line.fileLine;
      number_ = reading_.numbered ? reading_.number : -1;
      if (reading_.numbered) out_.lineNumbers.push_back(reading_.number);
      LineFlow flow;
      flow.fileLine = fileLine_;
      flow.number = number_;
      // Taken before readStatements adds the line's uses, so the uses of line i run from its
      // firstUse up to that of line i + 1. mayAssign and readsBeforeAssigned depend on this.
      flow.firstUse = out_.variables.size();
      lineFlow(flow);
      out_.flow.push_back(std::move(flow));
      readStatements();
    }
  }

  // The jumps of the line, and whether it goes on to the next one.
  void lineFlow(LineFlow& flow) const {
    // jumping stays on from a jump keyword until something other than a line number or punctuation
    // comes. In ON X GOTO 100,200 both numbers become targets, while the 100 in IF ERL=100 does
    // not.
    const Tokens& t = tokens();
    bool jumping = false, conditional = false, trap = false, calling = false;
    uint16_t lastStart = 0, previous = 0;
    bool atStart = true;
    const uint16_t traps[] = {t.error, t.key, t.timer, t.com, t.pen, t.strig, t.play};
    for (const Piece& p : pieces()) {
      if (p.kind == PieceKind::Remark) break;
      if (p.kind == PieceKind::Separator) {
        atStart = true;
        jumping = trap = calling = false;
        continue;
      }
      // ON directly followed by one of these words makes the statement a trap: the 100 in ON
      // KEY(1) GOSUB 100 goes to traps alone, while that in ON X GOSUB 100 goes to both targets
      // and subroutines.
      if (p.kind == PieceKind::Keyword && previous == t.on &&
          std::find(std::begin(traps), std::end(traps), p.token) != std::end(traps))
        trap = true;
      previous = p.kind == PieceKind::Keyword ? p.token : 0;
      if (p.kind == PieceKind::Keyword) {
        if (p.token == t.ifWord) conditional = true;
        if (p.token == t.gosub) flow.calls = true;
        if (p.token == t.returnWord) flow.returns = true;
        calling = p.token == t.gosub || (calling && p.token == 0);
        jumping = p.token == t.gotoWord || p.token == t.gosub || p.token == t.then ||
                  p.token == t.elseWord || p.token == t.resume || p.token == t.returnWord;
        // A separator sets atStart again but THEN does not, so lastStart ends up as the first word
        // of the line's last colon-separated statement.
        if (atStart) lastStart = p.token;
      } else if (p.kind == PieceKind::LineNumber && jumping) {
        (trap ? flow.traps : flow.targets).push_back(static_cast<long>(p.value));
        if (calling && !trap) flow.subroutines.push_back(static_cast<long>(p.value));
      } else if (p.kind != PieceKind::Punctuation) {
        jumping = calling = false;
        if (atStart) lastStart = 0;
      }
      atStart = false;
    }
    const uint16_t ends[] = {t.gotoWord, t.end,    t.stop, t.returnWord,
                             t.resume,   t.system, t.run,  t.chain};
    // An IF anywhere in the line keeps the way to the next line open, since its condition may be
    // false. Without one, the last statement decides: PRINT: GOTO 30 does not go on, GOTO 30:
    // PRINT is taken to.
    if (!conditional && std::find(std::begin(ends), std::end(ends), lastStart) != std::end(ends))
      flow.next = false;
    flow.conditional = conditional;
  }

 private:
  using Pieces = std::span<const Piece>;

  std::string_view text(const Piece& p) const {
    // Piece columns count from 1, string offsets from 0.
    return std::string_view(line_).substr(p.column - 1, p.length);
  }
  bool isKeyword(size_t i, uint16_t token) const {
    // Testing against end_ lets callers look ahead freely: an index past the statement gives
    // false. isPunctuation and isWord do the same.
    return i < end_ && pieces()[i].kind == PieceKind::Keyword && pieces()[i].token == token;
  }
  bool isPunctuation(size_t i, char c) const {
    return i < end_ && pieces()[i].kind == PieceKind::Punctuation &&
           text(pieces()[i]) == std::string_view(&c, 1);
  }
  bool isWord(size_t i, std::string_view word) const {
    return i < end_ && pieces()[i].kind == PieceKind::Name && sameWord(text(pieces()[i]), word);
  }
  Pieces pieces() const { return reading_.pieces; }

  LinkPlace placeOf(size_t i) const {
    // The index is not checked here, so it must be that of a piece of the current line.
    return {fileLine_, static_cast<long>(pieces()[i].column), number_};
  }

  bool remark(size_t i) const {
    const Piece& p = pieces()[i];
    return p.kind == PieceKind::Remark ||
           (p.kind == PieceKind::Keyword &&
            (p.token == tokens().rem || p.token == tokens().apostrophe));
  }

  // Statements end at ":" and around THEN and ELSE; a remark ends the line.
  void readStatements() {
    // IF A THEN B=1 ELSE C=2 is read as IF A, B=1 and C=2; THEN and ELSE belong to none of them.
    // Empty stretches, as between two colons, are skipped.
    const Pieces ps = pieces();
    size_t begin = 0;
    size_t last = ps.size();
    for (size_t i = 0; i < ps.size(); ++i) {
      if (remark(i)) {
        last = i;
        break;
      }
    }
    // Runs up to and including last so that the final statement is closed too. i == last is tested
    // first because last can be one past the pieces.
    for (size_t i = 0; i <= last; ++i) {
      bool boundary = i == last || ps[i].kind == PieceKind::Separator ||
                      (ps[i].kind == PieceKind::Keyword &&
                       (ps[i].token == tokens().then || ps[i].token == tokens().elseWord));
      if (!boundary) continue;
      if (i > begin) {
        end_ = i;
        readStatement(begin);
      }
      begin = i + 1;
    }
  }

  // The end of the operand that starts at i: a "," at depth 0, or a stop.
  size_t operandEnd(size_t i, const std::function<bool(size_t)>& stop = {}) const {
    // Commas inside parentheses are passed over: in LEFT$(A$,3),B the operand ends at the second
    // comma. depth can fall below zero on a ")" without its "(", and a comma still ends the
    // operand then. A start at or past end_ comes back unchanged, so a result can lie past end_;
    // the is... tests answer false there.
    int depth = 0;
    for (; i < end_; ++i) {
      if (isPunctuation(i, '(')) ++depth;
      if (isPunctuation(i, ')')) --depth;
      if (depth <= 0 && (isPunctuation(i, ',') || (stop && stop(i)))) break;
    }
    return i;
  }

  // Cuts the text from the line itself, from the first piece to the end of the last, which keeps
  // the spacing between them.
  std::string spanText(size_t begin, size_t end) const {
    if (begin >= end) return {};
    const Piece& first = pieces()[begin];
    const Piece& last = pieces()[end - 1];
    return std::string(line_.substr(first.column - 1, last.column + last.length - first.column));
  }

  static std::string stringValue(std::string_view quoted) {
    // Each quote is removed only if it is there, since a string that runs to the end of its line
    // may lack the closing one.
    if (!quoted.empty() && quoted.front() == '"') quoted.remove_prefix(1);
    if (!quoted.empty() && quoted.back() == '"') quoted.remove_suffix(1);
    return std::string(quoted);
  }

  // Builds the one spelling a variable is filed under: capitals, then the type sign, then "()" for
  // an array. a$ gives A$, and X gives X! by default or X% after DEFINT X, so X and X! can meet in
  // one key. Elements of an array share a key whatever their subscript. The default type is the
  // one in force at this point of the file.
  std::string variableKey(size_t i, bool array) const {
    const Piece& p = pieces()[i];
    std::string name = upper(text(p));
    char sign = p.sign;
    if (sign != 0 && !name.empty() && name.back() == sign) name.pop_back();
    if (sign == 0) sign = types_.of(name.empty() ? 'A' : name[0]);
    return name + sign + (array ? "()" : "");
  }

  bool isData(size_t i) const { return i < end_ && pieces()[i].kind == PieceKind::Data; }

  bool subscripted(size_t i) const { return isPunctuation(i + 1, '('); }

  // The end of a subscript that starts with "(" at i.
  size_t closing(size_t i) const {
    // Gives the index after the matching ")", or end_ when there is none. For A(B(1)) the inner
    // ")" only brings depth down to 1, so the search goes on to the outer one.
    int depth = 0;
    for (; i < end_; ++i) {
      if (isPunctuation(i, '(')) ++depth;
      if (isPunctuation(i, ')') && --depth == 0) return i + 1;
    }
    return end_;
  }

  Expression expression(size_t begin, size_t end) const {
    Expression e{
        spanText(begin, end), begin < end ? static_cast<long>(pieces()[begin].column) : 0, {}};
    size_t i = begin;
    while (i < end) {
      size_t termEnd = i;
      int depth = 0;
      for (; termEnd < end; ++termEnd) {
        if (isPunctuation(termEnd, '(')) ++depth;
        if (isPunctuation(termEnd, ')')) --depth;
        // A "+" inside parentheses belongs to a subscript or an argument, so splitting is left to
        // depth 0: A$(I+1)+".BAS" has two terms.
        if (depth == 0 && isKeyword(termEnd, tokens().plus)) break;
      }
      e.terms.push_back(term(i, termEnd));
      i = termEnd + 1;
    }
    // With no terms at all, concatenation would give the empty string as a known value; the
    // Unknown term makes the result computed instead.
    if (e.terms.empty()) e.terms.push_back({});
    return e;
  }

  // A lone string, a lone name, and a name whose subscript reaches the end of the term can be
  // followed; LEFT$(A$,3) and the like become Unknown. begin must be a valid piece even when end
  // equals it, as happens for a leading "+".
  Term term(size_t begin, size_t end) const {
    const Piece& p = pieces()[begin];
    if (end == begin + 1 && p.kind == PieceKind::String)
      return {Term::Literal, stringValue(text(p))};
    if (p.kind == PieceKind::Name &&
        (end == begin + 1 || (subscripted(begin) && closing(begin + 1) == end)))
      return {Term::Variable, variableKey(begin, end > begin + 1)};
    return {};
  }

  // --- values -----------------------------------------------------------

  // Values a name can have, each marked when only a DATA table gives it.
  using Values = std::map<std::string, bool>;

  static void addValue(Values& to, const std::string& value, bool fromData) {
    // The flag stays true only while each source of the value goes through DATA. Once a plain
    // assignment gives the same text, it is false for good.
    auto [at, added] = to.emplace(value, fromData);
    if (!added) at->second = at->second && fromData;
  }

  // The values of a concatenation; `computed` when a term has unknown ones.
  Values concatenation(const std::vector<Term>& terms, std::set<std::string>& seen,
                       bool& computed) {
    // Starting from the empty string lets the first term be joined like the others. With X and Y
    // as the values of A$, A$+".BAS" gives X.BAS and Y.BAS. An Unknown term has no values, so the
    // product becomes empty and computed is what is left to tell the caller.
    Values parts = {{"", false}};
    for (const Term& t : terms) {
      Values values;
      if (t.kind == Term::Literal) {
        values.emplace(t.text, false);
      } else if (t.kind == Term::Variable) {
        values = variableValues(t.text, seen, computed);
      } else {
        computed = true;
      }
      Values joined;
      // Joins each left part with each value, which multiplies quickly: two names of 100 values
      // would make 10000. Adding stops at kMostValues, and evaluate marks a result of that size as
      // computed.
      for (const auto& [left, leftData] : parts)
        for (const auto& [right, rightData] : values)
          if (joined.size() < kMostValues) addValue(joined, left + right, leftData || rightData);
      parts = std::move(joined);
    }
    return parts;
  }

  Values variableValues(const std::string& key, std::set<std::string>& seen, bool& computed) {
    Values out;
    // seen holds the names being worked out on the current path. A$=A$+"X" comes back to A$, gets
    // no values here and so ends the recursion. The key is erased at the end, so that both terms
    // of A$+A$ can be looked up.
    if (!seen.insert(key).second) return out;
    auto found = sources_.find(key);
    if (found == sources_.end()) {
      computed = true;  // never given a value the reading sees
      return out;
    }
    const ValueSources& s = found->second;
    computed = computed || s.computed;
    // Which item a READ takes depends on the run, so the items gathered from the whole program are
    // candidates.
    if (s.read)
      for (const std::string& item : dataItems_) addValue(out, item, true);
    for (const Expression& e : s.assigned)
      for (const auto& [value, fromData] : concatenation(e.terms, seen, computed))
        addValue(out, value, fromData);
    seen.erase(key);
    return out;
  }

  // The values come out of a std::map, so they are sorted and distinct. dataValues repeats those
  // that depend on DATA. A list of kMostValues may have been cut short, so it is marked computed
  // as well.
  NameExpression evaluate(const Expression& e) {
    NameExpression out;
    out.text = e.text;
    out.column = e.column;
    std::set<std::string> seen;
    for (const auto& [value, fromData] : concatenation(e.terms, seen, out.computed)) {
      out.values.push_back(value);
      if (fromData) out.dataValues.push_back(value);
    }
    out.fromData = !out.dataValues.empty();
    if (out.values.size() >= kMostValues) out.computed = true;
    return out;
  }

  // --- statements -------------------------------------------------------

  void readStatement(size_t begin) {
    // Chooses by the statement's first piece, with end_ already set by readStatements. A name in
    // first place is taken for an assignment without LET. Keywords without a branch of their own
    // end in uses, so the variables they mention still count as read.
    const Piece& p = pieces()[begin];
    const Tokens& t = tokens();
    if (p.kind == PieceKind::Name || (p.kind == PieceKind::Keyword && p.token == t.let)) {
      assignment(p.kind == PieceKind::Name ? begin : begin + 1);
      return;
    }
    // The DATA text is either the first piece or the one after its keyword.
    if (p.kind == PieceKind::Data || (p.kind == PieceKind::Keyword && isData(begin + 1))) {
      dataItems(text(pieces()[p.kind == PieceKind::Data ? begin : begin + 1]));
      return;
    }
    if (p.kind != PieceKind::Keyword) {
      uses(begin, end_);
      return;
    }
    const uint16_t k = p.token;
    if (k == t.run || k == t.load || k == t.merge) return start(begin);
    if (k == t.chain) return chain(begin);
    if (k == t.open) return open(begin);
    if (k == t.field) return field(begin);
    if (k == t.kill) return fileUse(begin, FileVerb::Kill);
    if (k == t.bload) return fileUse(begin, FileVerb::Bload);
    if (k == t.bsave) return fileUse(begin, FileVerb::Bsave);
    if (k == t.save) return fileUse(begin, FileVerb::Save);
    if (k == t.chdir) return fileUse(begin, FileVerb::Chdir);
    if (k == t.shell) return fileUse(begin, FileVerb::Shell);
    if (k == t.name) return rename(begin);
    if (k == t.common) return common(begin);
    if (k == t.read) return targets(begin + 1, Source::Data);
    if (k == t.input) return inputs(begin + 1);
    // LINE INPUT has to be recognised before LINE is taken for the graphics statement.
    if (k == t.line && isKeyword(begin + 1, t.input)) return inputs(begin + 2);
    if (k == t.line) return graphicsLine(begin + 1);
    if (k == t.forWord) return assignment(begin + 1);
    if (k == t.lset || k == t.rset) return patched(begin + 1);
    // MID$ at the start of a statement assigns into its first argument, so the target is the piece
    // after the "(".
    if (k == t.mid && isPunctuation(begin + 1, '(')) return patched(begin + 2);
    if (k == t.swap) return targets(begin + 1, Source::Swap);
    if (k == t.defstr || k == t.defint || k == t.defsng || k == t.defdbl) return defaults(begin);
    // What DEF and DIM name is recorded neither as read nor as assigned.
    if (k == t.def || k == t.dim) return;
    // With a parenthesis first, GET and PUT are the graphics statements and touch no file record.
    if ((k == t.get || k == t.put) && !isPunctuation(begin + 1, '(')) {
      out_.records.push_back(
          {fileNumberAt(begin + 1, operandEnd(begin + 1)), k == t.put, placeOf(begin)});
      return uses(begin + 1, end_);
    }
    if (k == t.clear) {
      // CLEAR resets the variables, so one entry with an empty key stands for them all.
      // readsBeforeAssigned counts them as assigned from here on; mayAssign skips the entry.
      out_.variables.push_back({"", true, placeOf(begin)});
      return uses(begin + 1, end_);
    }
    uses(begin + 1, end_);
  }

  // Every variable named between begin and end is read there.
  void uses(size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      // Subscripts need no call of their own: for A(I) the loop records the array and then comes
      // to I.
      const Piece& p = pieces()[i];
      if (p.kind != PieceKind::Name) continue;
      // The name after FN is a function's, not a variable's.
      if (i > 0 && pieces()[i - 1].kind == PieceKind::Keyword &&
          pieces()[i - 1].token == tokens().fn)
        continue;
      // These option words arrive as Name pieces and would otherwise be recorded as variables.
      if (isWord(i, "AS") || isWord(i, "ALL") || isWord(i, "OUTPUT") || isWord(i, "APPEND") ||
          isWord(i, "RANDOM") || isWord(i, "ACCESS") || isWord(i, "SHARED"))
        continue;
      out_.variables.push_back({variableKey(i, subscripted(i)), false, placeOf(i)});
    }
  }

  // LINE (x1,y1)-(x2,y2),colour,B or BF: the box words are no variables.
  void graphicsLine(size_t begin) {
    for (size_t i = begin; i < end_; ++i) {
      // In LINE (0,0)-(A,B),1,B the first B has a comma before it but ")" after it, so it is a
      // variable; the last one ends the statement and is the box word.
      bool box = (isWord(i, "B") || isWord(i, "BF")) && isPunctuation(i - 1, ',') &&
                 (i + 1 == end_ || isPunctuation(i + 1, ','));
      if (!box) uses(i, i + 1);
    }
  }

  void assigns(size_t i) {
    out_.variables.push_back({variableKey(i, subscripted(i)), true, placeOf(i)});
  }

  // The order of the records matters: subscript and right side first, then the target, so that
  // A=A+1 shows A read before it is assigned. readsBeforeAssigned goes by that order. Where no
  // name with "=" is found, the stretch counts as reads.
  void assignment(size_t target) {
    if (target >= end_ || pieces()[target].kind != PieceKind::Name) return uses(target, end_);
    size_t after = subscripted(target) ? closing(target + 1) : target + 1;
    if (!isKeyword(after, tokens().equals)) return uses(target, end_);
    if (after > target + 1) uses(target + 1, after);
    // FOR comes here too. Stopping at TO keeps the limit out of the value, so FOR I=1 TO N records
    // the expression 1, while the uses call below still covers N and a STEP.
    size_t valueEnd = operandEnd(after + 1, [this](size_t i) { return isKeyword(i, tokens().to); });
    uses(after + 1, end_);
    assigns(target);
    sources_[variableKey(target, after > target + 1)].assigned.push_back(
        expression(after + 1, valueEnd));
  }

  enum class Source { Data, Input, Swap };

  // A list of variables given values: by READ, INPUT or SWAP.
  void targets(size_t begin, Source source) {
    for (size_t i = begin; i < end_; ++i) {
      if (pieces()[i].kind != PieceKind::Name) continue;
      size_t after = subscripted(i) ? closing(i + 1) : i + 1;
      if (after > i + 1) uses(i + 1, after);
      std::string key = variableKey(i, after > i + 1);
      // SWAP also takes the old value, so a read is recorded ahead of the assignment.
      if (source == Source::Swap) out_.variables.push_back({key, false, placeOf(i)});
      assigns(i);
      ValueSources& s = sources_[key];
      if (source == Source::Data)
        s.read = true;
      else
        s.computed = true;
      // Goes on after the subscript, whose names are read and not assigned; the loop's increment
      // makes up for the - 1.
      i = after - 1;
    }
  }

  // INPUT ["prompt";] vars, INPUT #n, vars, LINE INPUT likewise.
  void inputs(size_t begin) {
    // Finds where the variables start. A file number is skipped up to and past its comma, a prompt
    // together with the separator after it.
    size_t i = begin;
    if (isPunctuation(i, ';')) ++i;
    if (isPunctuation(i, '#'))
      i = operandEnd(i) + 1;
    else if (i < end_ && pieces()[i].kind == PieceKind::String)
      i += 2;
    targets(i, Source::Input);
  }

  // A variable changed in place (LSET, RSET, MID$): its value is computed.
  void patched(size_t target) {
    if (target >= end_ || pieces()[target].kind != PieceKind::Name) return uses(target, end_);
    std::string key = variableKey(target, subscripted(target));
    // The target counts as read too, because these statements work on the string that is already
    // there. The read has to be recorded before the assignment.
    uses(target, end_);
    assigns(target);
    sources_[key].computed = true;
  }

  // Changes the types for names further down the file; keys built earlier keep theirs. DEFINT
  // A-C,X sets "%" for A, B, C and X. A range that runs backwards, such as C-A, sets nothing.
  void defaults(size_t begin) {
    const uint16_t k = pieces()[begin].token;
    const Tokens& t = tokens();
    char sign = k == t.defstr ? '$' : k == t.defint ? '%' : k == t.defdbl ? '#' : '!';
    for (size_t i = begin + 1; i < end_; ++i) {
      if (pieces()[i].kind != PieceKind::Name) continue;
      char first =
          static_cast<char>(std::toupper(static_cast<unsigned char>(text(pieces()[i])[0])));
      char last = first;
      if (isKeyword(i + 1, t.minus) && i + 2 < end_ && pieces()[i + 2].kind == PieceKind::Name) {
        last =
            static_cast<char>(std::toupper(static_cast<unsigned char>(text(pieces()[i + 2])[0])));
        i += 2;
      }
      for (char c = first; c >= 'A' && c <= last && c <= 'Z'; ++c) types_.sign[c - 'A'] = sign;
    }
  }

  // DATA items: quoted strings, or unquoted text up to the next comma.
  void dataItems(std::string_view data) {
    size_t i = 0;
    // Each round ends on a comma or at the end of the text, and the increment at the bottom steps
    // past it, so the loop stops once i exceeds the size. The text "A,B", C D gives the items A,B
    // and C D; empty items are dropped.
    while (i <= data.size()) {
      while (i < data.size() && data[i] == ' ') ++i;
      std::string item;
      if (i < data.size() && data[i] == '"') {
        // Without a closing quote the item runs to the end of the text, which is what substr does
        // with a count of npos.
        size_t close = data.find('"', i + 1);
        item = std::string(
            data.substr(i + 1, close == std::string_view::npos ? close : close - i - 1));
        i = close == std::string_view::npos ? data.size() : close + 1;
        // Whatever stands between the closing quote and the next comma is skipped. The minimum
        // turns npos into the size of the text.
        i = std::min(data.find(',', i), data.size());
      } else {
        size_t comma = std::min(data.find(',', i), data.size());
        std::string_view raw = data.substr(i, comma - i);
        while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
        item = std::string(raw);
        i = comma;
      }
      if (!item.empty() && dataItems_.size() < kMostValues) dataItems_.insert(item);
      ++i;
    }
  }

  // --- links --------------------------------------------------------------

  std::optional<long> numberAt(size_t begin, size_t end) const {
    // A constant is a single piece, so an operand such as N+1 gives no number.
    if (end != begin + 1) return std::nullopt;
    const Piece& p = pieces()[begin];
    if (p.kind == PieceKind::LineNumber) return static_cast<long>(p.value);
    if (p.kind != PieceKind::Number && p.kind != PieceKind::Punctuation) return std::nullopt;
    // The digits the number starts with.
    std::string_view digits = text(p);
    long value = 0;
    size_t i = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i)
      value = value * 10 + (digits[i] - '0');
    // Text without a leading digit and fractions are refused: 128 gives 128, 1.5 gives nothing.
    if (i == 0 || (i < digits.size() && digits[i] == '.')) return std::nullopt;
    return value;
  }

  void start(size_t begin) {
    const uint16_t k = pieces()[begin].token;
    size_t i = begin + 1;
    if (i >= end_ || pieces()[i].kind == PieceKind::LineNumber ||
        pieces()[i].kind == PieceKind::Number)
      return;  // RUN alone or RUN 100: the program itself
    ProgramStart s;
    s.verb = k == tokens().run    ? StartVerb::Run
             : k == tokens().load ? StartVerb::Load
                                  : StartVerb::Merge;
    s.place = placeOf(begin);
    size_t nameEnd = operandEnd(i);
    uses(i, nameEnd);
    // Recognises LOAD "X",R: a comma right after the name, then the word R.
    s.keepFiles = isPunctuation(nameEnd, ',') && isWord(nameEnd + 1, "R");
    out_.starts.push_back(std::move(s));
    // Keeps the entry's index and not its address, because starts grows and may move its elements
    // before resolveAll fills in the name.
    startNames_.push_back({out_.starts.size() - 1, expression(i, nameEnd)});
  }

  void chain(size_t begin) {
    ProgramStart s;
    s.verb = StartVerb::Chain;
    s.place = placeOf(begin);
    size_t i = begin + 1;
    if (isKeyword(i, tokens().merge)) {
      s.verb = StartVerb::ChainMerge;
      ++i;
    }
    size_t nameEnd = operandEnd(i);
    uses(i, nameEnd);
    Expression name = expression(i, nameEnd);
    // CHAIN MERGE "X",30,ALL,DELETE 100-200 gives entryLine 30, sets all and takes "100-200" as
    // deleteRange. Position matters for the line alone: in CHAIN "X",,ALL the first operand is
    // empty and ALL is still found in second place. DELETE takes the rest of the statement, so the
    // loop ends there.
    for (size_t at = nameEnd, operand = 1; isPunctuation(at, ','); ++operand) {
      size_t from = at + 1;
      at = operandEnd(from);
      if (operand == 1 && from < at && !isWord(from, "ALL") &&
          !isKeyword(from, tokens().deleteWord)) {
        // The line is a constant; what follows it can only be the next
        // operand (or a word the constant's reading ran into).
        s.entryLine = numberAt(from, from + 1);
        uses(from, at);
      } else if (isWord(from, "ALL")) {
        s.all = true;
      } else if (isKeyword(from, tokens().deleteWord)) {
        s.deleteRange = spanText(from + 1, end_);
        break;
      }
    }
    out_.starts.push_back(std::move(s));
    startNames_.push_back({out_.starts.size() - 1, std::move(name)});
  }

  // The reference points into out_.files and holds only until the next file is added.
  FileUse& addFile(FileVerb verb, size_t at) {
    FileUse f;
    f.verb = verb;
    f.place = placeOf(at);
    out_.files.push_back(std::move(f));
    return out_.files.back();
  }

  void fileUse(size_t begin, FileVerb verb) {
    size_t i = begin + 1;
    if (i >= end_) return;  // SHELL alone: a command shell
    // The first operand is the name; what follows it, such as the options of SAVE or BSAVE, is
    // searched for variables and not kept.
    size_t nameEnd = operandEnd(i);
    uses(i, end_);
    addFile(verb, begin);
    fileNames_.push_back({out_.files.size() - 1, expression(i, nameEnd)});
  }

  void rename(size_t begin) {
    size_t i = begin + 1;
    // NAME "A" AS "B" makes two records, one for each name. Without AS the second is left out.
    size_t as = operandEnd(i, [this](size_t at) { return isWord(at, "AS"); });
    uses(i, end_);
    addFile(FileVerb::NameFrom, begin);
    fileNames_.push_back({out_.files.size() - 1, expression(i, as)});
    if (as >= end_) return;
    addFile(FileVerb::NameTo, begin);
    fileNames_.push_back({out_.files.size() - 1, expression(as + 1, end_)});
  }

  std::optional<long> fileNumberAt(size_t begin, size_t end) const {
    if (isPunctuation(begin, '#')) ++begin;
    return numberAt(begin, end);
  }

  static OpenMode modeLetter(std::string_view letter) {
    if (letter.empty()) return OpenMode::None;
    switch (std::toupper(static_cast<unsigned char>(letter[0]))) {
      case 'I':
        return OpenMode::Input;
      case 'O':
        return OpenMode::Output;
      case 'A':
        return OpenMode::Append;
      case 'R':
        return OpenMode::Random;
      default:
        return OpenMode::None;
    }
  }

  void open(size_t begin) {
    size_t i = begin + 1;
    // What follows the first operand tells the two forms apart: after a comma it was the mode, as
    // in OPEN "O",#1,"NAME"; before FOR or AS it was the file's name.
    auto clause = [this](size_t at) { return isKeyword(at, tokens().forWord) || isWord(at, "AS"); };
    size_t firstEnd = operandEnd(i, clause);
    uses(i, end_);
    // f stays valid to the end of the method because nothing below adds another file.
    FileUse& f = addFile(FileVerb::Open, begin);
    const size_t index = out_.files.size() - 1;
    if (isPunctuation(firstEnd, ',')) {  // OPEN "O",#1,"NAME"[,LEN]
      // A mode given by anything but a single string literal is not followed, and f.mode keeps its
      // initial value.
      if (firstEnd == i + 1 && pieces()[i].kind == PieceKind::String)
        f.mode = modeLetter(stringValue(text(pieces()[i])));
      size_t numberEnd = operandEnd(firstEnd + 1);
      f.fileNumber = fileNumberAt(firstEnd + 1, numberEnd);
      size_t nameEnd = operandEnd(numberEnd + 1);
      fileNames_.push_back({index, expression(numberEnd + 1, nameEnd)});
      if (isPunctuation(nameEnd, ','))
        f.recordLength = numberAt(nameEnd + 1, operandEnd(nameEnd + 1));
      return;
    }
    fileNames_.push_back({index, expression(i, firstEnd)});
    // Random holds when there is no FOR; a FOR with one of the three words below replaces it.
    // INPUT is tested as a keyword, the other two as names.
    f.mode = OpenMode::Random;
    size_t at = firstEnd;
    if (isKeyword(at, tokens().forWord)) {
      if (isKeyword(at + 1, tokens().input))
        f.mode = OpenMode::Input;
      else if (isWord(at + 1, "OUTPUT"))
        f.mode = OpenMode::Output;
      else if (isWord(at + 1, "APPEND"))
        f.mode = OpenMode::Append;
    }
    while (at < end_ && !isWord(at, "AS")) ++at;
    // Words between the mode and AS, such as ACCESS or SHARED, have been passed over by now.
    // Without an AS, at has reached end_ and neither the number nor the length is looked up.
    size_t numberEnd = operandEnd(at + 1, [this](size_t k) { return isKeyword(k, tokens().len); });
    if (at < end_) f.fileNumber = fileNumberAt(at + 1, numberEnd);
    if (isKeyword(numberEnd, tokens().len) && isKeyword(numberEnd + 1, tokens().equals))
      f.recordLength = numberAt(numberEnd + 2, operandEnd(numberEnd + 2));
  }

  void field(size_t begin) {
    FieldLayout layout;
    layout.place = placeOf(begin);
    size_t numberEnd = operandEnd(begin + 1);
    // -1 stands for a number that is not a constant, here and for an item's width.
    layout.fileNumber = fileNumberAt(begin + 1, numberEnd).value_or(-1);
    // FIELD #1,20 AS N$,5 AS Z$ gives two items of widths 20 and 5. Each round starts on a comma
    // and leaves at on the next one or at the end.
    for (size_t at = numberEnd; isPunctuation(at, ',');) {
      size_t from = at + 1;
      size_t as = operandEnd(from, [this](size_t k) { return isWord(k, "AS"); });
      at = operandEnd(as);
      FieldItem item;
      item.width = numberAt(from, as).value_or(-1);
      uses(from, as);
      if (as + 1 < at && pieces()[as + 1].kind == PieceKind::Name) {
        item.variable = variableKey(as + 1, subscripted(as + 1));
        assigns(as + 1);
        // The value comes from the file's record buffer, so the text of the program cannot tell
        // it.
        sources_[item.variable].computed = true;
      }
      layout.items.push_back(std::move(item));
    }
    // Searches backwards for the nearest OPEN earlier in the file with the same number. An OPEN
    // whose number is not a constant holds no value and so does not match the -1 above.
    for (size_t k = out_.files.size(); k-- > 0;) {
      const FileUse& f = out_.files[k];
      if (f.verb == FileVerb::Open && f.fileNumber == layout.fileNumber) {
        layout.open = k;
        break;
      }
    }
    out_.fields.push_back(std::move(layout));
  }

  void common(size_t begin) {
    CommonDeclaration c;
    c.place = placeOf(begin);
    for (size_t i = begin + 1; i < end_; ++i) {
      if (pieces()[i].kind != PieceKind::Name) continue;
      bool array = subscripted(i);
      // COMMON A$,B() records A$ and, with the default type, B!().
      c.variables.push_back(variableKey(i, array));
      if (array) i = closing(i + 1) - 1;
    }
    out_.commons.push_back(std::move(c));
  }

 public:
  void resolveAll() {
    for (auto& [index, e] : startNames_) out_.starts[index].name = evaluate(e);
    for (auto& [index, e] : fileNames_) out_.files[index].name = evaluate(e);
  }

 private:
  ProgramLinks& out_;
  std::string line_;
  LineReadingView reading_;
  long fileLine_ = 0;
  long number_ = -1;
  size_t end_ = 0;  // the end of the statement being read
  DefaultTypes types_;
  std::map<std::string, ValueSources> sources_;
  std::set<std::string> dataItems_;
  // Indices into out_.starts, and below into out_.files, each with the name its entry still waits
  // for.
  std::vector<std::pair<size_t, Expression>> startNames_;
  std::vector<std::pair<size_t, Expression>> fileNames_;
};

}  // namespace

ProgramLinks findProgramLinks(const std::vector<ReadLine>& lines) {
  ProgramLinks links;
  Reader reader(links);
  reader.readLines(lines);
  reader.resolveAll();
  return links;
}

ProgramLinks findProgramLinks(const std::vector<std::string>& lines) {
  // Views of these readings go into read, so they are kept here until the call below has returned.
  // They are taken after the vector is complete.
  std::vector<LineReading> readings;
  readings.reserve(lines.size());
  for (const std::string& line : lines) readings.push_back(readLine(line));
  std::vector<ReadLine> read;
  for (size_t i = 0; i < lines.size(); ++i)
    read.push_back({static_cast<long>(i + 1), lines[i], viewOf(readings[i])});
  return findProgramLinks(read);
}

// Needs flow in ascending order of fileLine. Gives the index of the first line at or after
// fileLine, or flow.size() when there is none.
size_t flowLineOf(const ProgramLinks& links, long fileLine) {
  auto at = std::lower_bound(links.flow.begin(), links.flow.end(), fileLine,
                             [](const LineFlow& f, long line) { return f.fileLine < line; });
  return static_cast<size_t>(at - links.flow.begin());
}

namespace {

// The file lines of each line number (the first line that has it).
std::map<long, size_t> lineIndex(const ProgramLinks& links) {
  // Unnumbered lines carry -1 and are left out. emplace does not overwrite, so a repeated number
  // stays with its first line.
  std::map<long, size_t> index;
  for (size_t i = 0; i < links.flow.size(); ++i)
    if (links.flow[i].number >= 0) index.emplace(links.flow[i].number, i);
  return index;
}

}  // namespace

std::vector<bool> linesReached(const ProgramLinks& links, std::optional<long> entry) {
  const size_t n = links.flow.size();
  std::vector<bool> reached(n, false);
  // An entry that is no line's number moves on to the next higher one in file order: 25 among 10,
  // 20 and 30 starts at 30. With an entry beyond the last line, nothing is reached.
  size_t first = 0;
  while (entry && first < n && links.flow[first].number < *entry) ++first;
  if (first >= n) return reached;
  std::map<long, size_t> index = lineIndex(links);
  std::vector<size_t> pending = {first};
  reached[first] = true;
  while (!pending.empty()) {
    size_t i = pending.back();
    pending.pop_back();
    // A line is marked before it is pushed, so it is on the stack at most once and loops in the
    // program cannot keep the walk going. The bound also covers the step from the last line.
    auto visit = [&](size_t j) {
      if (j < n && !reached[j]) {
        reached[j] = true;
        pending.push_back(j);
      }
    };
    if (links.flow[i].next) visit(i + 1);
    for (const std::vector<long>* jumps : {&links.flow[i].targets, &links.flow[i].traps}) {
      for (long target : *jumps) {
        auto at = index.find(target);
        // A jump to a number the program does not have adds no way.
        if (at != index.end()) visit(at->second);
      }
    }
  }
  return reached;
}

std::vector<bool> linesReaching(const ProgramLinks& links, size_t to) {
  const size_t n = links.flow.size();
  // Holds the edges that linesReached follows, turned round, so that a walk from `to` finds the
  // lines that can lead to it. `to` itself is marked; an index past the end marks nothing.
  std::vector<std::vector<size_t>> before(n);
  std::map<long, size_t> index = lineIndex(links);
  for (size_t i = 0; i < n; ++i) {
    if (links.flow[i].next && i + 1 < n) before[i + 1].push_back(i);
    for (const std::vector<long>* jumps : {&links.flow[i].targets, &links.flow[i].traps}) {
      for (long target : *jumps) {
        auto at = index.find(target);
        if (at != index.end()) before[at->second].push_back(i);
      }
    }
  }
  std::vector<bool> reaching(n, false);
  if (to >= n) return reaching;
  std::vector<size_t> pending = {to};
  reaching[to] = true;
  while (!pending.empty()) {
    size_t i = pending.back();
    pending.pop_back();
    for (size_t j : before[i]) {
      if (!reaching[j]) {
        reaching[j] = true;
        pending.push_back(j);
      }
    }
  }
  return reaching;
}

namespace {

// The lines each line goes on to (a GOSUB's line goes on to the next).
std::vector<std::vector<size_t>> successors(const ProgramLinks& links,
                                            const std::map<long, size_t>& index) {
  const size_t n = links.flow.size();
  std::vector<std::vector<size_t>> next(n);
  for (size_t i = 0; i < n; ++i) {
    const LineFlow& f = links.flow[i];
    // calls keeps the way to the next line open even where next is false. Lines named by traps are
    // not followed here, unlike in linesReached.
    if ((f.next || f.calls) && i + 1 < n) next[i].push_back(i + 1);
    for (long target : f.targets) {
      auto at = index.find(target);
      if (at != index.end()) next[i].push_back(at->second);
    }
  }
  return next;
}

// Every variable a subroutine may assign: the lines it reaches.
std::vector<bool> mayAssign(const ProgramLinks& links, const std::vector<std::vector<size_t>>& next,
                            size_t start, const std::vector<size_t>& idOf, size_t ids) {
  // One path that assigns a variable is enough for it to be marked. Routines called from this one
  // are walked as well, since their first lines are among the targets.
  std::vector<bool> assigned(ids, false), seen(next.size(), false);
  std::vector<size_t> pending = {start};
  seen[start] = true;
  while (!pending.empty()) {
    size_t i = pending.back();
    pending.pop_back();
    size_t end = i + 1 < links.flow.size() ? links.flow[i + 1].firstUse : links.variables.size();
    for (size_t u = links.flow[i].firstUse; u < end; ++u)
      if (links.variables[u].assigns && !links.variables[u].key.empty()) assigned[idOf[u]] = true;
    // A plain RETURN ends the path. IF A THEN RETURN keeps next set, so there the walk goes on.
    if (links.flow[i].returns && links.flow[i].targets.empty() && !links.flow[i].next) continue;
    for (size_t j : next[i]) {
      if (!seen[j]) {
        seen[j] = true;
        pending.push_back(j);
      }
    }
  }
  return assigned;
}

}  // namespace

std::vector<VariableUse> readsBeforeAssigned(const ProgramLinks& links, std::optional<long> entry) {
  const size_t n = links.flow.size();
  size_t first = 0;
  while (entry && first < n && links.flow[first].number < *entry) ++first;
  if (first >= n) return {};
  std::map<std::string, size_t> ids;
  std::vector<size_t> idOf(links.variables.size());
  // Gives each distinct key a small number, so that the sets below can be vectors of bits. emplace
  // leaves the number of a known key as it is.
  for (size_t u = 0; u < links.variables.size(); ++u)
    idOf[u] = ids.emplace(links.variables[u].key, ids.size()).first->second;
  auto usesOf = [&](size_t i) {
    return std::pair<size_t, size_t>(
        links.flow[i].firstUse, i + 1 < n ? links.flow[i + 1].firstUse : links.variables.size());
  };
  // What is assigned on every way to each line (a must analysis): a line
  // not reached yet has no set.
  std::vector<std::optional<std::vector<bool>>> in(n);
  std::map<long, size_t> index = lineIndex(links);
  std::vector<std::vector<size_t>> next = successors(links, index);
  // Keeps mayAssign's answer by the routine's first line, since several GOSUBs can share a routine
  // and the loop below can come to a line more than once.
  std::map<size_t, std::vector<bool>> subroutines;
  // What comes back from the GOSUBs of line i to the line after it.
  auto returned = [&](size_t i, std::vector<bool>& state) {
    for (long target : links.flow[i].subroutines) {
      auto at = index.find(target);
      if (at == index.end()) continue;
      auto sub = subroutines.find(at->second);
      if (sub == subroutines.end())
        sub = subroutines.emplace(at->second, mayAssign(links, next, at->second, idOf, ids.size()))
                  .first;
      // What a routine may assign is counted as assigned after it, so a variable set on just one
      // path through the routine is not reported.
      for (size_t k = 0; k < state.size(); ++k) state[k] = state[k] || sub->second[k];
    }
  };
  in[first] = std::vector<bool>(ids.size(), false);
  std::vector<size_t> pending = {first};
  auto through = [&](size_t i, std::vector<VariableUse>* reads, std::vector<bool>* readSeen) {
    // Plays the line's records in order on a copy of its incoming set. The fixed-point loop passes
    // null and needs the outgoing set; the last pass hands in reads and collects the first
    // unassigned read of each variable.
    std::vector<bool> state = *in[i];
    auto [begin, end] = usesOf(i);
    for (size_t u = begin; u < end; ++u) {
      const VariableUse& v = links.variables[u];
      if (v.key.empty()) {
        state.assign(ids.size(), true);
      } else if (v.assigns) {
        state[idOf[u]] = true;
      } else if (!state[idOf[u]] && reads && !(*readSeen)[idOf[u]]) {
        (*readSeen)[idOf[u]] = true;
        reads->push_back(v);
      }
    }
    return state;
  };
  while (!pending.empty()) {
    size_t i = pending.back();
    pending.pop_back();
    const std::vector<bool> after = through(i, nullptr, nullptr);
    std::vector<bool> back = after;
    if (!links.flow[i].subroutines.empty()) returned(i, back);
    for (size_t j : next[i]) {
      // The routine's assignments hold on the way to the following line. Other targets, such as
      // the routine's first line, get the state without them.
      const std::vector<bool>& out = j == i + 1 && links.flow[i].calls ? back : after;
      bool changed = false;
      if (!in[j]) {
        in[j] = out;
        changed = true;
      } else {
        for (size_t k = 0; k < out.size(); ++k) {
          // Ways are joined by intersection: if one assigns A and another does not, A counts as
          // unassigned here. Bits go from true to false and not back, so a line is queued again a
          // limited number of times and the loop ends.
          if ((*in[j])[k] && !out[k]) {
            (*in[j])[k] = false;
            changed = true;
          }
        }
      }
      if (changed) pending.push_back(j);
    }
  }
  // Reads are collected after the sets have settled, because an earlier set could still count a
  // variable as assigned that another way leaves unset. Lines without a set were not reached and
  // are skipped.
  std::vector<VariableUse> reads;
  std::vector<bool> readSeen(ids.size(), false);
  for (size_t i = 0; i < n; ++i)
    if (in[i]) through(i, &reads, &readSeen);
  return reads;
}

std::vector<std::string> commonVariables(const ProgramLinks& links) {
  std::vector<std::string> out;
  // The linear search drops repeats while keeping the order of first appearance.
  for (const CommonDeclaration& c : links.commons)
    for (const std::string& v : c.variables)
      if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  return out;
}

std::string variableName(const std::string& key) {
  std::string name = key;
  // "!" is the one sign taken off: X! gives X and X!() gives X(), while A$() and N% stay as they
  // are. The "()" has to come off first, since the sign stands before it.
  bool array = name.size() > 2 && name.compare(name.size() - 2, 2, "()") == 0;
  if (array) name.resize(name.size() - 2);
  if (!name.empty() && name.back() == '!') name.pop_back();
  return array ? name + "()" : name;
}

std::string_view startVerbName(StartVerb verb) {
  switch (verb) {
    case StartVerb::Run:
      return "RUN";
    case StartVerb::Chain:
      return "CHAIN";
    case StartVerb::ChainMerge:
      return "CHAIN MERGE";
    case StartVerb::Merge:
      return "MERGE";
    case StartVerb::Load:
      return "LOAD";
  }
  // Comes into play for a value outside the enum. Standing after the switch and not in a default
  // case, it lets compilers warn of an enumerator without a case.
  return "";
}

std::string_view fileVerbName(FileVerb verb) {
  switch (verb) {
    case FileVerb::Open:
      return "OPEN";
    case FileVerb::Kill:
      return "KILL";
    case FileVerb::NameFrom:
      return "NAME";
    case FileVerb::NameTo:
      return "NAME AS";
    case FileVerb::Bload:
      return "BLOAD";
    case FileVerb::Bsave:
      return "BSAVE";
    case FileVerb::Save:
      return "SAVE";
    case FileVerb::Chdir:
      return "CHDIR";
    case FileVerb::Shell:
      return "SHELL";
  }
  return "";
}

std::string_view openModeName(OpenMode mode) {
  switch (mode) {
    case OpenMode::None:
      // No mode was found, which callers see as an empty name.
      return "";
    case OpenMode::Input:
      return "input";
    case OpenMode::Output:
      return "output";
    case OpenMode::Append:
      return "append";
    case OpenMode::Random:
      return "random";
  }
  return "";
}

}  // namespace korva
