/*
 * Turns the lines of a document into a ProgramView and answers lookups on it. buildView() loads a
 * program model from the lines; takeModel() copies its numbers, operands, names and pieces into
 * the view, and the later steps derive loops, DATA blocks, routines and findings from the model
 * and from those lists. Places are 1-based in the model and 0-based in the view. Several lookups
 * are binary searches, so they depend on the order the lists were filled or sorted in.
 * renumberDocument() works apart from the view and loads a model of its own.
 */
#include "faces/lsp/program_view.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "checks/check_registry.h"
#include "formats/xref/xref_facts.h"
#include "model/load_program.h"
#include "platform/devices/text_lines.h"
#include "reading/interpreter/flow.h"
#include "reading/interpreter/token_tables.h"
#include "renum/renumber.h"

namespace korva::lsp {

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  // The cast matters for bytes above 127: toupper is undefined for a negative char.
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

bool before(const TextPlace& a, const TextPlace& b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

bool holds(const TextPlace& p, long line, long column) {
  // The column just after the last character counts too, so a cursor at the end of a word still
  // finds it: a place at column 8 with length 2 holds columns 8, 9 and 10.
  return p.line == line && column >= p.column && column <= p.column + p.length;
}

// The document as the bytes of a file saved on a PC: each line ended by
// CR LF, so that the model's file lines are the document's lines.
std::string documentBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  bytes.reserve(size);
  for (const auto& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

TextPlace placeOf(const SourcePlace& p) {
  return placeAt(p.fileLine - 1, p.column - 1, p.length);
}

TextPlace pieceAt(const ModelCodeLine& line, const Piece& p) {
  return placeAt(line.fileLine - 1, static_cast<long>(p.column) - 1, static_cast<long>(p.length));
}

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

// The rest of the line from a column, at least one character.
TextPlace restOfLine(const ProgramView& view, long line, long column) {
  long length = 1;
  if (line >= 0 && static_cast<size_t>(line) < view.lines.size()) {
    // From column 4 of a line of 10 characters this gives 6. A column at or past the end gives 1,
    // so that a diagnostic still has something to underline; a line outside the document also
    // keeps 1.
    length = std::max(1L, static_cast<long>(view.lines[static_cast<size_t>(line)].size()) - column);
  }
  return placeAt(line, column, length);
}

// The place a finding points at: the operand that starts there, or the
// rest of the line.
TextPlace findingPlace(const ProgramView& view, long line, long column) {
  // The length of 0 plays no part, since before() compares line and column only. The search needs
  // the operands in document order, and they must be in the view before findings are added.
  TextPlace wanted = placeAt(line, column, 0);
  auto it =
      std::lower_bound(view.operands.begin(), view.operands.end(), wanted,
                       [](const LineOperand& o, const TextPlace& p) { return before(o.place, p); });
  if (it != view.operands.end() && it->place.line == line && it->place.column == column) {
    return it->place;
  }
  return restOfLine(view, line, column);
}

// A name as the editor knows it: "A%", "FNA", without the subscripts or
// the " [I]" of a type a DEFINT gave.
std::string bareName(const std::string& text) {
  // Cuts at the first bracket or blank: "A%(5)" gives "A%" and "A [I]" gives "A".
  size_t end = text.find_first_of("( [");
  return end == std::string::npos ? text : text.substr(0, end);
}

NameFacts nameOf(const ModelName& n) {
  NameFacts f;
  f.name = bareName(n.text);
  char last = f.name.empty() ? 0 : f.name.back();
  // Only a sign written in the name is kept here; a type that comes from elsewhere shows in
  // typeName alone.
  if (last == '$' || last == '%' || last == '!' || last == '#') f.sign = last;
  f.typeName = typeNameOf(n.typeCode);
  f.array = n.array;
  // rfind from position 0 tests the start of the name only. An array whose name begins with FN
  // stays an array.
  f.function = !n.array && f.name.rfind("FN", 0) == 0;
  f.dimensions = n.dimensions;
  for (const auto& use : n.uses) {
    TextPlace p = placeOf(use.place);
    f.uses.push_back(p);
    // Each use is in `uses` and in at most one of the other lists. A declared use of a plain
    // variable falls through to the assignment test, and a function never gets assignments.
    if (use.declared && f.function) {
      f.definitions.push_back(p);
    } else if (use.declared && f.array) {
      f.dims.push_back(p);
    } else if (use.assigned && !f.function) {
      f.assignments.push_back(p);
    }
  }
  return f;
}

// The reserved words, constants, strings and remarks of each line as the
// interpreter read it, and how many statements it holds.
void readPieces(ProgramView& view, const ProgramModel& model) {
  // There is one count per document line, so a line the model holds no code for keeps 0.
  view.statementCounts.assign(view.lines.size(), 0);
  // The extra one per line leaves room for the token of its own number.
  size_t pieces = 0;
  for (const auto& line : model.code) pieces += line.reading.pieces.size() + 1;
  view.tokens.reserve(pieces);
  for (const auto& line : model.code) {
    // The line's own number comes before its pieces, so the tokens come
    // in the document's order as they are made.
    if (line.numbered && line.reading.numberLength > 0) {
      view.tokens.push_back(
          {TokenKind::Definition,
           placeAt(line.fileLine - 1, static_cast<long>(line.reading.numberColumn) - 1,
                   static_cast<long>(line.reading.numberLength)),
           0});
    }
    for (const auto& p : line.reading.pieces) {
      TextPlace place = pieceAt(line, p);
      switch (p.kind) {
        case PieceKind::Keyword: {
          std::string_view word = keywordOf(p.token);
          // The apostrophe is a keyword to the interpreter but is shown as part of the remark, and
          // it is left out of `keywords`. A keyword whose text does not begin with a letter gets
          // neither a token nor an entry.
          if (p.token == token::kApostrophe) {
            view.tokens.push_back({TokenKind::Remark, place, 0});
          } else if (!word.empty() && std::isalpha(static_cast<unsigned char>(word.front()))) {
            view.keywords.push_back({word, place});
            view.tokens.push_back({TokenKind::Keyword, place, 0});
          }
          break;
        }
        case PieceKind::Name:
          view.tokens.push_back({TokenKind::Name, place, p.sign});
          break;
        case PieceKind::LineNumber:
          view.tokens.push_back({TokenKind::LineNumber, place, 0});
          break;
        case PieceKind::Number:
          view.tokens.push_back({TokenKind::Number, place, 0});
          break;
        case PieceKind::String:
        case PieceKind::Data:
          view.tokens.push_back({TokenKind::String, place, 0});
          break;
        case PieceKind::Remark:
          view.remarks.push_back(place);
          view.tokens.push_back({TokenKind::Remark, place, 0});
          break;
        case PieceKind::Punctuation:
        case PieceKind::Separator:
          break;
      }
    }
    auto index = static_cast<size_t>(line.fileLine - 1);
    // The model's line is checked against the document before it is used as an index.
    if (index < view.statementCounts.size()) {
      std::uint16_t count = 0;
      // Statements without pieces are not counted, nor are those marked as ELSE.
      for (const auto& s : line.code.statements) count += s.pieceCount > 0 && !s.isElse ? 1 : 0;
      view.statementCounts[index] = count;
    }
  }
}

void takeModel(ProgramView& view, const ProgramModel& model) {
  for (const auto& s : model.statements) {
    if (s.place.length <= 0) continue;
    // The index is taken before the entry is added. When a number is defined twice, both entries
    // stay in `definitions` but the map keeps the later one, so definitionOf() gives the last.
    view.byNumber[s.number] = view.definitions.size();
    view.definitions.push_back({s.number, placeOf(s.place)});
  }
  for (const auto& r : model.references) {
    view.operands.push_back(
        {r.target, r.kind, placeOf(r.place), r.source, r.missing, r.invalid, r.off});
  }
  for (const auto& n : model.names) {
    // Names without a use are left out, as there is no place in the document to show for them.
    if (n.category == NameCategory::Variable && !n.uses.empty()) view.names.push_back(nameOf(n));
  }
  std::sort(view.names.begin(), view.names.end(), [](const auto& a, const auto& b) {
    // For equal names false sorts before true, so a variable A comes before an array A, and
    // findName() returns the variable.
    return a.name != b.name ? a.name < b.name : a.array < b.array;
  });
  readPieces(view, model);
}

// The document line of statement `s` of the flow.
long lineOfFlowStatement(const ProgramModel& model, std::uint32_t s) {
  std::uint32_t index = lineOfStatement(model.flow, s);
  return index < model.code.size() ? model.code[index].fileLine - 1 : 0;
}

void addLoopsAndData(ProgramView& view, const ProgramModel& model) {
  for (const auto& loop : model.flow.loops) {
    // A loop without a closing statement has no end to show.
    if (loop.close == kNoStatement) continue;
    long first = lineOfFlowStatement(model, loop.open);
    long last = lineOfFlowStatement(model, loop.close);
    // A loop that opens and closes on one line spans nothing and is left out.
    if (last > first) view.loops.push_back({first, last});
  }
  std::sort(view.loops.begin(), view.loops.end(),
            [](const Span& a, const Span& b) { return a.firstLine < b.firstLine; });
  long dataStart = -1, dataEnd = -1;
  for (const auto& k : view.keywords) {
    if (k.word != "DATA") continue;
    long line = k.place.line;
    if (dataStart >= 0 && line <= dataEnd + 1) {
      dataEnd = line;
      continue;
    }
    if (dataStart >= 0) view.dataBlocks.push_back({dataStart, dataEnd});
    dataStart = dataEnd = line;
  }
  // The loop stores a run only when the next one begins, so the last is stored here.
  if (dataStart >= 0) view.dataBlocks.push_back({dataStart, dataEnd});
}

// A remark's words without the blanks around them.
std::string remarkWords(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// The words of the first remark on lines first to last, empty when none;
// the remarks are in document order.
std::string firstRemarkTitle(const ProgramView& view, long first, long last) {
  // Finds the first remark that is not before `first`; if that one lies past `last`, the range has
  // none.
  auto at = std::lower_bound(view.remarks.begin(), view.remarks.end(), first,
                             [](const TextPlace& p, long line) { return p.line < line; });
  if (at == view.remarks.end() || at->line > last) return {};
  return remarkWords(std::string_view(view.lines[static_cast<size_t>(at->line)])
                         .substr(static_cast<size_t>(at->column), static_cast<size_t>(at->length)));
}

// The routines the flow found, each over the lines from its entry that
// its body holds one after the other.
void addRoutines(ProgramView& view, const ProgramModel& model) {
  // Maps a target line number to the operands that call it. The values are indexes into
  // view.operands, so reordering that list later would make Routine::callers point at the wrong
  // operands.
  std::map<long, std::vector<long>> callers;
  for (size_t i = 0; i < view.operands.size(); ++i) {
    const LineOperand& o = view.operands[i];
    if (isCallKind(o.kind) && !o.missing && !o.invalid && !o.off) {
      callers[o.target].push_back(static_cast<long>(i));
    }
  }
  RoutineBodies bodies(model.flow);
  // Per document line, the last routine whose body holds it.
  std::vector<std::uint32_t> heldBy(view.lines.size() + 1, kNoStatement);
  for (std::uint32_t n = 0; n < model.flow.routines.size(); ++n) {
    const FlowRoutine& routine = model.flow.routines[n];
    std::uint32_t index = lineOfStatement(model.flow, routine.start);
    if (index >= model.code.size()) continue;
    const ModelCodeLine& entry = model.code[index];
    Routine r;
    r.entry = entry.number;
    r.firstLine = entry.fileLine - 1;
    for (std::uint32_t s : bodies.of(routine.start)) {
      const long line = lineOfFlowStatement(model, s);
      if (line >= 0 && static_cast<size_t>(line) < heldBy.size())
        heldBy[static_cast<size_t>(line)] = n;
    }
    r.lastLine = r.firstLine;
    while (static_cast<size_t>(r.lastLine + 1) < heldBy.size() &&
           heldBy[static_cast<size_t>(r.lastLine + 1)] == n) {
      ++r.lastLine;
    }
    if (auto it = callers.find(r.entry); it != callers.end()) r.callers = it->second;
    // The title may come from any line of the range, not just the entry, so it needs the final
    // lastLine.
    r.title = firstRemarkTitle(view, r.firstLine, r.lastLine);
    view.routines.push_back(std::move(r));
  }
  std::sort(view.routines.begin(), view.routines.end(),
            [](const Routine& a, const Routine& b) { return a.firstLine < b.firstLine; });
}

void addFindings(ProgramView& view, const ProgramModel& model, const ViewOptions& options) {
  // A line over 255 characters is the long-line check's finding (an
  // error, as the interpreter's LOAD stops there), not a second warning.
  if (model.stop) {
    long line = model.stop->fileLine - 1;
    addDiagnostic(view, restOfLine(view, line, 0), DiagnosticLevel::Error, "",
                  model.stop->message + "; the lines after it are not read");
    // The checks do not run on a program that was read only in part; the stop is then its one
    // diagnostic.
    return;
  }
  CheckChoice choice = chooseChecks(options.disable, options.enable);
  for (const auto& f : runChecks(model, choice.checks)) {
    long line = f.finding.fileLine - 1;
    addDiagnostic(view, findingPlace(view, line, f.finding.column - 1), levelOf(f.check->severity),
                  std::string(f.check->name), f.finding.text);
  }
}

}  // namespace

ProgramView buildView(std::vector<std::string> lines, const ViewOptions& options) {
  ProgramView view;
  // The lines go into the view first, because the steps below look up remark text and line lengths
  // there.
  view.lines = std::move(lines);
  ProgramModel model;
  try {
    model = loadProgramBytes(documentBytes(view.lines), options.programName,
                             LoadOptions{options.unnumbered});
  } catch (const LoadError& e) {
    // After a load error the view holds the lines and this one diagnostic. The other lists stay
    // empty, statementCounts too, so a reader must check its size before indexing by line.
    view.complete = false;
    addDiagnostic(view, placeAt(0, 0, 1), DiagnosticLevel::Error, "", e.what());
    return view;
  }
  // The order matters: loops and data read the keywords, routines read the operands and remarks,
  // and findings read the operands, all of which takeModel() fills.
  takeModel(view, model);
  addLoopsAndData(view, model);
  addRoutines(view, model);
  addFindings(view, model, options);
  view.complete = !model.stop.has_value();
  // The stable sort keeps findings at the same place in the order the checks gave them.
  std::stable_sort(view.diagnostics.begin(), view.diagnostics.end(),
                   [](const auto& a, const auto& b) { return before(a.place, b.place); });
  return view;
}

const LineDefinition* ProgramView::definitionOf(long number) const {
  auto it = byNumber.find(number);
  return it == byNumber.end() ? nullptr : &definitions[it->second];
}

long ProgramView::lineOf(long number) const {
  const LineDefinition* d = definitionOf(number);
  return d ? d->place.line : -1;
}

long ProgramView::numberAt(long line) const {
  // Relies on the definitions being in document order. A line without a number of its own ends at
  // a later line's entry or at the end, and gives -1.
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
    // Where one operand ends at the column at which another begins, both hold it and the earlier
    // one is returned.
    if (holds(o.place, line, column)) return &o;
  }
  return nullptr;
}

const LineDefinition* ProgramView::definitionAt(long line, long column) const {
  for (const auto& d : definitions) {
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
  // The stored names are in capitals and include the sign, so "a%" finds "A%" but "a" does not.
  std::string wanted = upper(name);
  for (const auto& n : names) {
    if (n.name == wanted) return &n;
  }
  return nullptr;
}

std::vector<const LineOperand*> ProgramView::operandsTo(long number) const {
  std::vector<const LineOperand*> out;
  for (const auto& o : operands) {
    // An invalid operand carries a fixed target in place of the number that was written, so
    // matching on it would mean nothing. Operands whose target is missing are kept, so references
    // to an undefined line can still be listed.
    if (o.target == number && !o.invalid) out.push_back(&o);
  }
  return out;
}

const Routine* ProgramView::routineHolding(long line) const {
  const Routine* found = nullptr;
  for (const auto& r : routines) {
    if (line >= r.firstLine && line <= r.lastLine) found = &r;
  }
  return found;
}

RenumberedLines renumberDocument(const std::vector<std::string>& lines, long newStart,
                                 std::optional<long> oldStart, long step, bool unnumbered) {
  RenumberedLines out;
  std::string bytes = documentBytes(lines);
  ProgramModel model;
  try {
    model = loadProgramBytes(bytes, "PROG.BAS", LoadOptions{unnumbered});
  } catch (const LoadError& e) {
    // On a refusal `lines` stays empty, so callers must look at `refusal` before using the result.
    out.refusal = e.what();
    return out;
  }
  // The bytes passed are the same ones the model was loaded from, so its places fit them.
  RenumOutcome done = renumber(bytes, model, {newStart, oldStart, step});
  if (!done.ok()) {
    out.refusal = done.refusal;
    return out;
  }
  out.undefined = std::move(done.undefined);
  // The result starts as the old document and is overwritten line by line. Its line count
  // therefore never changes: surplus lines from the split are dropped, and lines without a
  // counterpart keep their old text.
  out.lines = lines;
  std::vector<std::string> renumbered = splitLines(done.bytes);
  for (size_t i = 0; i < renumbered.size() && i < out.lines.size(); ++i) {
    out.lines[i] = std::move(renumbered[i]);
  }
  return out;
}

const std::vector<std::string>& reservedWords() {
  // Built once, on the first call. The set removes duplicates and leaves the words sorted, which
  // the binary search in isReservedWord() needs.
  static const std::vector<std::string> words = [] {
    std::set<std::string> all;
    auto add = [&](std::string_view w) {
      if (w.empty() || !std::isalpha(static_cast<unsigned char>(w.front()))) return;
      all.insert(std::string(w));
    };
    // One-byte codes come first, with 0 as the prefix, then the codes behind each of the three
    // prefix bytes. add() drops a code whose word is empty or does not begin with a letter, so
    // gaps in the ranges do no harm.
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
  // The list is in capitals, so the word is raised first and "goto" is found as well as "GOTO".
  return std::binary_search(words.begin(), words.end(), upper(word));
}

}  // namespace korva::lsp
