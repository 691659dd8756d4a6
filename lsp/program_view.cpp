/*
 * Turns the lines of a BASIC document into a ProgramView that can be searched by position, number
 * or name. Two readings feed it: the program model, read through DocumentReader, gives line
 * numbers, references and names, while readPieces() reads each document line by itself for
 * keywords, tokens, remarks and the roles of names. The roles must be there before the model's
 * names are taken in, and tokens, spans and routines are derived from both. View places count
 * lines and columns from 0, model places from 1. Renumbering uses the same reader to put changed
 * lines back where they came from.
 */
#include "lsp/program_view.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "checks/check_registry.h"
#include "checks/program_flow.h"
#include "checks/read_program.h"
#include "common/devices/basic_error.h"
#include "common/devices/text_lines.h"
#include "common/xref/xref_facts.h"
#include "reading/interpreter/token_tables.h"
#include "reading/interpreter/tokeniser.h"
#include "renum/renumber.h"

namespace korva::lsp {

namespace {

// The longest line the interpreter's LOAD takes.
constexpr size_t kLongestLine = 255;

// An empty line counts as blank too, since all_of holds for an empty range.
bool isBlank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Hands the model the document's lines, leaving out blank ones as the
// interpreter's LOAD does, and keeps which document line each one was.
class DocumentReader : public TextReader {
 public:
  // Only a reference is kept, so the lines must outlive the reader and stay where they are.
  explicit DocumentReader(const std::vector<std::string>& lines) : lines_(lines) {}
  bool readLine(std::string& line) override {
    while (!ended_ && next_ < lines_.size() && isBlank(lines_[next_])) ++next_;
    if (ended_ || next_ >= lines_.size()) return false;
    const std::string& text = lines_[next_];
    // The byte that ends a file saved on a PC ends the program here too.
    size_t end = text.find(static_cast<char>(kEndOfFile));
    if (end != std::string::npos) {
      // Text in front of the end byte is still handed over as the last line; the flag makes the
      // next call return false.
      ended_ = true;
      if (isBlank(text.substr(0, end))) return false;
    }
    documentLine_.push_back(static_cast<long>(next_++));
    line = text.substr(0, end);
    return true;
  }
  // The document line of the model's 1-based file line.
  long documentLine(long fileLine) const {
    if (fileLine < 1 || documentLine_.empty()) return 0;
    size_t i = std::min(static_cast<size_t>(fileLine - 1), documentLine_.size() - 1);
    return documentLine_[i];
  }

 private:
  const std::vector<std::string>& lines_;
  size_t next_ = 0;
  bool ended_ = false;
  std::vector<long> documentLine_;
};

std::string upper(std::string_view text) {
  std::string out(text);
  // The cast matters for bytes above 127: toupper() is undefined for a negative char.
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string typeNameOf(int code) {
  switch (code) {
    case kTypeInteger:
      return "integer";
    case kTypeSingle:
      return "single precision";
    case kTypeDouble:
      return "double precision";
    case kTypeString:
      return "string";
    default:
      return "";
  }
}

// Text order by line, then column; length plays no part. The sorts of tokens and diagnostics and
// the search in findingPlace() share it.
bool before(const TextPlace& a, const TextPlace& b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// The end is included, so a cursor just behind the last character still hits: column 3 with length
// 2 holds columns 3, 4 and 5.
bool holds(const TextPlace& p, long line, long column) {
  return p.line == line && column >= p.column && column <= p.column + p.length;
}

enum class NameRole { Assigned, Dimensioned, Defined };

class ViewBuilder {
 public:
  ViewBuilder(ProgramView& view, const DocumentReader& reader) : view_(view), reader_(reader) {}

  TextPlace place(const SourcePlace& p) const {
    // Model columns start at 1 and view columns at 0; the line also goes through the reader,
    // because the model does not count blank lines.
    return placeAt(reader_.documentLine(p.fileLine), p.column - 1, p.length);
  }

  // Copies the model into the view. Needs roles_ filled beforehand, as the last step sorts the
  // uses of each name by role.
  void take(const ProgramModel& model) {
    for (const auto& s : model.statements) {
      // The index is taken before the push. If a number occurs twice, the later line replaces the
      // earlier one in byNumber, while both stay in definitions. Definitions run parallel to
      // model.statements, which addRoutines() depends on.
      view_.byNumber[s.number] = view_.definitions.size();
      view_.definitions.push_back({s.number, place(s.place)});
    }
    for (const auto& r : model.references) {
      view_.operands.push_back({r.target, r.kind, place(r.place), r.source, r.missing, r.invalid});
    }
    for (const auto& n : model.names) {
      if (n.category == NameCategory::Variable && !n.places.empty()) {
        view_.names.push_back(nameOf(n));
      }
    }
    // A plain variable sorts before an array of the same name, so findName() returns the plain one
    // when both exist.
    std::sort(view_.names.begin(), view_.names.end(), [](const auto& a, const auto& b) {
      return a.name != b.name ? a.name < b.name : a.array < b.array;
    });
    for (auto& n : view_.names) classifyUses(n);
  }

 private:
  NameFacts nameOf(const ModelName& n) const {
    NameFacts f;
    // The caller has checked that places is not empty; front() would be undefined otherwise.
    const SourcePlace& first = n.places.front();
    long line = reader_.documentLine(first.fileLine);
    const std::string& text = view_.lines[static_cast<size_t>(line)];
    // The spelling comes from the first use in the text, in capitals: "a$" becomes "A$" with the
    // sign '$'. A name without a sign leaves f.sign at its default, and its type is told by
    // typeName alone.
    f.name = upper(std::string_view(text).substr(static_cast<size_t>(first.column - 1),
                                                 static_cast<size_t>(first.length)));
    char last = f.name.empty() ? 0 : f.name.back();
    if (last == '$' || last == '%' || last == '!' || last == '#') f.sign = last;
    f.typeName = typeNameOf(n.typeCode);
    f.array = n.array;
    f.function = f.name.rfind("FN", 0) == 0 && !n.array;
    f.dimensions = n.dimensions;
    for (const auto& p : n.places) f.uses.push_back(place(p));
    return f;
  }

  // Tells the uses that dimension the name, give it a value or define
  // the function, from the roles the reading found at their places.
  void classifyUses(NameFacts& n) const {
    for (const auto& use : n.uses) {
      // Roles are keyed by the 0-based line and column at which a name starts, the same values
      // place() gives a use. A use without a role, such as one in an expression, remains only in
      // uses.
      auto role = roles_.find({use.line, use.column});
      if (role == roles_.end()) continue;
      switch (role->second) {
        case NameRole::Dimensioned:
          n.dims.push_back(use);
          break;
        case NameRole::Assigned:
          if (!n.function) n.assignments.push_back(use);
          break;
        case NameRole::Defined:
          if (n.function) n.definitions.push_back(use);
          break;
      }
    }
  }

 public:
  // Filled from outside by readPieces() and read by classifyUses(); it has to be complete when
  // take() is called.
  std::map<std::pair<long, long>, NameRole> roles_;

 private:
  ProgramView& view_;
  const DocumentReader& reader_;
};

void addDiagnostic(ProgramView& view, TextPlace place, DiagnosticLevel level, std::string code,
                   std::string message) {
  view.diagnostics.push_back({place, level, std::move(code), std::move(message)});
}

DiagnosticLevel levelOf(Severity s) {
  switch (s) {
    case Severity::Error:
      return DiagnosticLevel::Error;
    case Severity::Warning:
      return DiagnosticLevel::Warning;
    case Severity::Note:
      break;
  }
  return DiagnosticLevel::Information;
}

// The place a finding points at: the operand or line number that starts
// there, or the rest of the line.
TextPlace findingPlace(const ProgramView& view, long line, long column) {
  TextPlace wanted = placeAt(line, column, 0);
  // The binary search relies on operands being in text order. take() keeps the order of
  // model.references and does not sort them.
  auto it =
      std::lower_bound(view.operands.begin(), view.operands.end(), wanted,
                       [](const LineOperand& o, const TextPlace& p) { return before(o.place, p); });
  if (it != view.operands.end() && it->place.line == line && it->place.column == column) {
    return it->place;
  }
  long length = 0;
  if (line >= 0 && static_cast<size_t>(line) < view.lines.size()) {
    // At least one character is marked, even at the end of the line: a 20-character line gives
    // length 15 from column 5 and length 1 from column 20.
    length = std::max(1L, static_cast<long>(view.lines[static_cast<size_t>(line)].size()) - column);
  }
  return placeAt(line, column, length);
}

void addReadingDiagnostics(ProgramView& view) {
  for (size_t i = 0; i < view.lines.size(); ++i) {
    if (view.lines[i].size() <= kLongestLine) continue;
    // Column 255 counted from 0 is the 256th character, the first one that no longer fits.
    addDiagnostic(view, placeAt(static_cast<long>(i), static_cast<long>(kLongestLine), 1),
                  DiagnosticLevel::Warning, "",
                  "the line is longer than " + std::to_string(kLongestLine) +
                      " characters; the interpreter's LOAD stops here (Line buffer overflow)");
  }
}

void addFindings(ProgramView& view, const ProgramModel& model, const DocumentReader& reader,
                 const ViewOptions& options) {
  CheckChoice choice = chooseChecks(options.disable, options.enable);
  for (const auto& f : runChecks(model, choice.checks)) {
    long line = reader.documentLine(f.finding.fileLine);
    // The finding's column starts at 1 and the view's at 0, hence the subtraction; the line has
    // already been mapped to the document.
    addDiagnostic(view, findingPlace(view, line, f.finding.column - 1), levelOf(f.check->severity),
                  std::string(f.check->name), f.finding.text);
  }
}

char pieceChar(const std::string& line, const Piece& p) {
  // Piece columns start at 1. One outside the line gives 0, which matches none of the characters
  // compared with it.
  return p.column >= 1 && p.column <= line.size() ? line[p.column - 1] : 0;
}

// The roles of the names of one statement, pieces [first, end) of a line:
// the name a statement starts with and = follows, the FOR variable, the
// names READ, INPUT, LINE INPUT and SWAP fill, those DIM dimensions (at
// the statement's own level, not in subscripts) and the function DEF FN
// defines (its place is that of FN, where the function's name starts).
void findRoles(const std::string& line, const std::vector<Piece>& pieces, size_t first, size_t end,
               long lineIndex, std::map<std::pair<long, long>, NameRole>& roles) {
  // Two separators in a row, or THEN at the end of a line, give an empty range, and pieces[first]
  // must not be touched then.
  if (first >= end) return;
  auto word = [&](size_t i) {
    // Pieces that are not keywords give an empty word, so the comparisons below fail for them
    // without a separate test of the kind.
    return pieces[i].kind == PieceKind::Keyword ? keywordOf(pieces[i].token) : std::string_view();
  };
  auto mark = [&](size_t i, NameRole role) {
    // The column is made 0-based here to match the key classifyUses() looks up.
    roles[{lineIndex, static_cast<long>(pieces[i].column) - 1}] = role;
  };
  size_t s = first;
  if (word(s) == "LET") ++s;
  if (s < end && pieces[s].kind == PieceKind::Name) {
    size_t j = s + 1;
    int depth = 0;
    for (; j < end; ++j) {
      char c = pieceChar(line, pieces[j]);
      if (pieces[j].kind == PieceKind::Punctuation && c == '(') ++depth;
      if (pieces[j].kind == PieceKind::Punctuation && c == ')') --depth;
      // Steps over a subscript to the piece behind it. In A(I)=5 the depth is 1 at "(" and I, and
      // back to 0 at ")", which is itself passed over, so the loop stops at "=". If the
      // parenthesis is not closed, j reaches end and nothing is marked.
      if (depth == 0 && !(pieces[j].kind == PieceKind::Punctuation && c == ')')) break;
    }
    if (j < end && pieces[j].token == operatorToken('=')) mark(s, NameRole::Assigned);
  }
  // Taken from first, not from s, so a statement that starts with LET has LET as its lead and
  // matches none of the cases below.
  std::string_view lead = word(first);
  if (lead == "FOR" && first + 1 < end && pieces[first + 1].kind == PieceKind::Name) {
    mark(first + 1, NameRole::Assigned);
  }
  if (lead == "DEF" && first + 2 < end && word(first + 1) == "FN") {
    mark(first + 1, NameRole::Defined);
  }
  bool fills = lead == "READ" || lead == "INPUT" || lead == "SWAP" ||
               (lead == "LINE" && first + 1 < end && word(first + 1) == "INPUT");
  if (!fills && lead != "DIM") return;
  int depth = 0;
  for (size_t i = first + 1; i < end; ++i) {
    char c = pieceChar(line, pieces[i]);
    if (pieces[i].kind == PieceKind::Punctuation && c == '(') ++depth;
    if (pieces[i].kind == PieceKind::Punctuation && c == ')') --depth;
    // Names inside parentheses are read, not filled or dimensioned: DIM A(N), B marks A and B but
    // not N.
    if (pieces[i].kind == PieceKind::Name && depth == 0) {
      mark(i, fills ? NameRole::Assigned : NameRole::Dimensioned);
    }
  }
}

// The interpreter's reading of each line: its reserved words, its
// constants, strings and remarks, and the roles of its names.
void readPieces(ProgramView& view, std::map<std::pair<long, long>, NameRole>& roles) {
  // Goes over the document's lines directly, not through DocumentReader, so blank lines and lines
  // behind an end byte are read too, and statementCounts has one entry per document line.
  for (size_t i = 0; i < view.lines.size(); ++i) {
    const std::string& line = view.lines[i];
    LineReading r = readLine(line);
    auto li = static_cast<long>(i);
    auto placeOf = [&](const Piece& p) {
      return placeAt(li, static_cast<long>(p.column) - 1, static_cast<long>(p.length));
    };
    // Index of the piece at which the current statement starts; it moves on whenever findRoles()
    // has dealt with the statement before.
    size_t statement = 0;
    for (size_t k = 0; k < r.pieces.size(); ++k) {
      const Piece& p = r.pieces[k];
      switch (p.kind) {
        case PieceKind::Keyword: {
          std::string_view word = keywordOf(p.token);
          // The apostrophe is coloured as a remark and kept out of keywords. The test below also
          // leaves out keywords that do not begin with a letter.
          if (p.token == token::kApostrophe) {
            view.tokens.push_back({TokenKind::Remark, placeOf(p), 0});
          } else if (!word.empty() && std::isalpha(static_cast<unsigned char>(word.front()))) {
            view.keywords.push_back({word, placeOf(p)});
            view.tokens.push_back({TokenKind::Keyword, placeOf(p), 0});
          }
          // The parts of an IF are handled as statements of their own. IF A=1 THEN B=2 ELSE C=3 is
          // cut into three, so B and C count as assigned, while A does not, because its part
          // starts with IF.
          if (word == "THEN" || word == "ELSE") {
            findRoles(line, r.pieces, statement, k, li, roles);
            statement = k + 1;
          }
          break;
        }
        case PieceKind::Separator:
          findRoles(line, r.pieces, statement, k, li, roles);
          statement = k + 1;
          break;
        case PieceKind::Number:
          view.tokens.push_back({TokenKind::Number, placeOf(p), 0});
          break;
        case PieceKind::String:
        case PieceKind::Data:
          view.tokens.push_back({TokenKind::String, placeOf(p), 0});
          break;
        case PieceKind::Remark:
          view.remarks.push_back(placeOf(p));
          view.tokens.push_back({TokenKind::Remark, placeOf(p), 0});
          break;
        // Names and line numbers get their tokens from the model in addTokens(); adding them here
        // would give them twice.
        case PieceKind::Name:
        case PieceKind::LineNumber:
        case PieceKind::Punctuation:
          break;
      }
    }
    // The last statement has no separator behind it to trigger this in the loop.
    findRoles(line, r.pieces, statement, r.pieces.size(), li, roles);
    std::uint16_t count = 0;
    for (const auto& p : r.pieces) count += p.kind == PieceKind::Separator ? 1 : 0;
    // One more than the separators: two separators make three statements, and a line without
    // pieces has none. THEN and ELSE do not add to the count, although they divide the line for
    // the roles.
    view.statementCounts.push_back(r.pieces.empty() ? 0 : static_cast<std::uint16_t>(count + 1));
  }
}

// Adds the tokens only the model can tell, so it must follow both readPieces() and take(). They
// arrive grouped by kind, and the sort brings the whole list into text order.
void addTokens(ProgramView& view) {
  for (const auto& n : view.names) {
    for (const auto& p : n.uses) view.tokens.push_back({TokenKind::Name, p, n.sign});
  }
  for (const auto& o : view.operands) view.tokens.push_back({TokenKind::LineNumber, o.place, 0});
  for (const auto& d : view.definitions) {
    if (d.place.length > 0) view.tokens.push_back({TokenKind::Definition, d.place, 0});
  }
  std::sort(view.tokens.begin(), view.tokens.end(),
            [](const Token& a, const Token& b) { return before(a.place, b.place); });
}

void addSpans(ProgramView& view) {
  std::vector<long> fors, whiles;
  long dataStart = -1, dataEnd = -1;
  for (const auto& k : view.keywords) {
    long line = k.place.line;
    if (k.word == "FOR") fors.push_back(line);
    if (k.word == "WHILE") whiles.push_back(line);
    auto close = [&](std::vector<long>& open) {
      if (open.empty()) return;
      // A loop closed on the line it opened on gives no span, but it is still popped so that the
      // enclosing loop pairs with its own end.
      if (line > open.back()) view.loops.push_back({open.back(), line});
      open.pop_back();
    };
    if (k.word == "NEXT") close(fors);
    if (k.word == "WEND") close(whiles);
    if (k.word == "DATA") {
      if (dataStart >= 0 && line <= dataEnd + 1) {
        dataEnd = line;
      } else {
        if (dataStart >= 0) view.dataBlocks.push_back({dataStart, dataEnd});
        dataStart = dataEnd = line;
      }
    }
  }
  // The last block has no later DATA to close it, so it is stored here.
  if (dataStart >= 0) view.dataBlocks.push_back({dataStart, dataEnd});
  std::sort(view.loops.begin(), view.loops.end(),
            [](const Span& a, const Span& b) { return a.firstLine < b.firstLine; });
}

// Finds the subroutines by their callers: each valid call target is an entry, and its extent is
// followed through the program flow. Since callers is an ordered map, routines come out by
// ascending entry number.
void addRoutines(ProgramView& view, const ProgramModel& model) {
  std::map<long, std::vector<long>> callers;
  for (size_t i = 0; i < view.operands.size(); ++i) {
    const LineOperand& o = view.operands[i];
    if (!isCallKind(o.kind) || o.missing || o.invalid) continue;
    if (o.target == 0 && zeroMeansNone(o.kind)) continue;
    // Callers are kept as indexes into view.operands, so that vector must not be reordered
    // afterwards.
    callers[o.target].push_back(static_cast<long>(i));
  }
  if (callers.empty()) return;
  ProgramFlow flow = buildFlow(model);
  std::set<long> entries;
  for (const auto& [number, list] : callers) entries.insert(number);
  for (auto& [number, list] : callers) {
    auto at = flow.index.find(number);
    if (at == flow.index.end()) continue;
    size_t last = at->second;
    for (size_t i = at->second; i < flow.lines.size(); ++i) {
      // Another called line ends this routine, even if no RETURN came before it.
      if (i > at->second && entries.count(flow.lines[i].number) != 0) break;
      last = i;
      // A line that returns only on a condition also falls through, so the routine goes on behind
      // it. With entry 100, a conditional RETURN on 110 and a plain one on 120, the last line is
      // 120.
      if (flow.lines[i].returns && !flow.lines[i].fallsThrough) break;
    }
    Routine r;
    r.entry = number;
    r.firstLine = view.definitions[flow.lines[at->second].statement].place.line;
    // Keeps the range from turning round if the last line in flow order stands above the entry in
    // the document.
    r.lastLine =
        std::max<long>(r.firstLine, view.definitions[flow.lines[last].statement].place.line);
    // The first remark inside the range becomes the title, taken raw here and trimmed in
    // buildView().
    for (const auto& remark : view.remarks) {
      if (remark.line < r.firstLine || remark.line > r.lastLine) continue;
      r.title = view.lines[static_cast<size_t>(remark.line)].substr(
          static_cast<size_t>(remark.column), static_cast<size_t>(remark.length));
      break;
    }
    r.callers = std::move(list);
    view.routines.push_back(std::move(r));
  }
}

// A remark's words without the blanks around them.
std::string remarkWords(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

ProgramView buildView(std::vector<std::string> lines, const ViewOptions& options) {
  ProgramView view;
  view.lines = std::move(lines);
  // Made only after the lines have moved into the view, because the reader refers to them there.
  DocumentReader reader(view.lines);
  ProgramModel model;
  try {
    model = readProgramModel(reader, options.programName);
  } catch (const BasicError& e) {
    // Without a model the view holds just its lines and this one error; tokens, names and the rest
    // stay empty.
    view.complete = false;
    addDiagnostic(view, {0, 0, 1}, DiagnosticLevel::Error, "", e.what());
    return view;
  }
  ViewBuilder builder(view, reader);
  // Has to run before take(), which looks the roles up.
  readPieces(view, builder.roles_);
  builder.take(model);
  addTokens(view);
  addSpans(view);
  addReadingDiagnostics(view);
  // A model that stopped early covers only part of the program, so checks and routines are left
  // out rather than drawn from half of it. Tokens, names and spans are kept.
  if (model.stop) {
    view.complete = false;
    long line = reader.documentLine(model.stop->fileLine);
    long length = std::max(1L, static_cast<long>(view.lines[static_cast<size_t>(line)].size()));
    addDiagnostic(view, placeAt(line, 0, length), DiagnosticLevel::Error, "",
                  model.stop->message + "; the lines after it are not read");
  } else {
    addFindings(view, model, reader, options);
    addRoutines(view, model);
    for (auto& r : view.routines) r.title = remarkWords(r.title);
  }
  // Stable, so findings at the same place keep the order in which they were added.
  std::stable_sort(view.diagnostics.begin(), view.diagnostics.end(),
                   [](const auto& a, const auto& b) { return before(a.place, b.place); });
  return view;
}

const LineDefinition* ProgramView::definitionOf(long number) const {
  auto it = byNumber.find(number);
  // The pointer leads into definitions and holds only while that vector is unchanged.
  return it == byNumber.end() ? nullptr : &definitions[it->second];
}

long ProgramView::lineOf(long number) const {
  const LineDefinition* d = definitionOf(number);
  return d ? d->place.line : -1;
}

long ProgramView::numberAt(long line) const {
  auto it = std::lower_bound(definitions.begin(), definitions.end(), line,
                             [](const LineDefinition& d, long l) { return d.place.line < l; });
  return it != definitions.end() && it->place.line == line ? it->number : -1;
}

std::string ProgramView::remarkNear(long line) const {
  for (long l : {line, line - 1}) {
    for (const auto& r : remarks) {
      if (r.line != l) continue;
      return remarkWords(std::string_view(lines[static_cast<size_t>(l)])
                             .substr(static_cast<size_t>(r.column), static_cast<size_t>(r.length)));
    }
  }
  return "";
}

const LineOperand* ProgramView::operandAt(long line, long column) const {
  for (const auto& o : operands) {
    if (holds(o.place, line, column)) return &o;
  }
  return nullptr;
}

const LineDefinition* ProgramView::definitionAt(long line, long column) const {
  for (const auto& d : definitions) {
    // A place of length 0 would still match at its own column, as holds() includes the end, so
    // such definitions are passed over.
    if (d.place.length > 0 && holds(d.place, line, column)) return &d;
  }
  return nullptr;
}

const NameFacts* ProgramView::nameAt(long line, long column) const {
  for (const auto& n : names) {
    for (const auto& p : n.uses) {
      if (holds(p, line, column)) return &n;
    }
  }
  return nullptr;
}

const KeywordUse* ProgramView::keywordAt(long line, long column) const {
  for (const auto& k : keywords) {
    if (holds(k.place, line, column)) return &k;
  }
  return nullptr;
}

const NameFacts* ProgramView::findName(std::string_view name) const {
  std::string wanted = upper(name);
  for (const auto& n : names) {
    // The first match in sorted order is returned, so an array is found only if no plain variable
    // has the name.
    if (n.name == wanted) return &n;
  }
  return nullptr;
}

std::vector<const LineOperand*> ProgramView::operandsTo(long number) const {
  std::vector<const LineOperand*> out;
  for (const auto& o : operands) {
    // References to a line that does not exist are included; only invalid operands are left out.
    if (o.target == number && !o.invalid) out.push_back(&o);
  }
  return out;
}

const Routine* ProgramView::routineHolding(long line) const {
  const Routine* found = nullptr;
  for (const auto& r : routines) {
    // The search goes on after a hit: where ranges overlap, the routine with the highest entry
    // number is returned.
    if (line >= r.firstLine && line <= r.lastLine) found = &r;
  }
  return found;
}

// Renumbers the lines the model took and leaves the others in place. A program that cannot be read
// or renumbered gives a refusal text and no lines.
RenumberedLines renumberDocument(const std::vector<std::string>& lines, long newStart,
                                 std::optional<long> oldStart, long step) {
  DocumentReader reader(lines);
  RenumberedLines out;
  ProgramModel model;
  try {
    model = readProgramModel(reader, "PROG.BAS");
  } catch (const BasicError& e) {
    out.refusal = e.what();
    return out;
  }
  // The bytes the model was read from: the lines it took, ended as a PC
  // ends them.
  std::string bytes;
  for (const auto& line : model.lines) bytes += line + "\r\n";
  RenumOutcome done = renumber(bytes, model, {newStart, oldStart, step});
  if (!done.ok()) {
    out.refusal = done.refusal;
    return out;
  }
  out.undefined = std::move(done.undefined);
  // Starts from a copy, so blank lines and lines behind an end byte, which the model did not take,
  // keep their place and text.
  out.lines = lines;
  std::vector<std::string> renumbered = splitLines(done.bytes);
  for (size_t i = 0; i < renumbered.size() && i < model.lines.size(); ++i) {
    out.lines[static_cast<size_t>(reader.documentLine(static_cast<long>(i) + 1))] =
        std::move(renumbered[i]);
  }
  return out;
}

const std::vector<std::string>& reservedWords() {
  static const std::vector<std::string> words = [] {
    // The set drops duplicates and gives the sorted order that the binary search in
    // isReservedWord() needs.
    std::set<std::string> all;
    auto add = [&](std::string_view w) {
      // Codes without a word and operators written as signs are dropped here, so the loops can run
      // over whole code ranges.
      if (w.empty() || !std::isalpha(static_cast<unsigned char>(w.front()))) return;
      all.insert(std::string(w));
    };
    for (int code = 0x81; code <= 0xF4; ++code) add(keywordOf(0, static_cast<unsigned char>(code)));
    for (int prefix : {0xFD, 0xFE, 0xFF}) {
      for (int code = 0x80; code <= 0xFF; ++code) {
        add(keywordOf(static_cast<unsigned char>(prefix), static_cast<unsigned char>(code)));
      }
    }
    return std::vector<std::string>(all.begin(), all.end());
  }();
  return words;
}

bool isReservedWord(std::string_view word) {
  const auto& words = reservedWords();
  // The word is put in capitals first, so the test does not depend on how it was typed.
  return std::binary_search(words.begin(), words.end(), upper(word));
}

}  // namespace korva::lsp
