// The model of a program as the interpreter reads it, from which every
// modern face works (check, renum, the exports, the page, the language
// server): its lines as read, each line's tokens and statements, the
// line-number references with their kind and place, the flow between the
// statements, the names with every use, the DEF FN functions, and what the
// loading noticed. Built by loadProgram (model/load_program.h), directly
// from the interpreter's reading of each line: no 16-bit limits.
//
// Words of the model: a "statement" in `statements` is a line's own
// number (the report's "statement number"); the statements a line runs,
// split at colons, THEN and ELSE, are in `code[i].code.statements` and are
// numbered over the whole program by `flow.lineStart`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/tokenised/detokeniser.h"
#include "formats/xref/xref_facts.h"
#include "model/model_lines.h"
#include "platform/devices/text_charset.h"
#include "reading/interpreter/flow.h"
#include "reading/interpreter/source_place.h"
#include "reading/interpreter/statements.h"
#include "reading/interpreter/tokeniser.h"

namespace korva {

// The highest number a line can have.
inline constexpr long kHighestLineNumber = kMaxStatementNumber;

// A line of the program: its own number and where it stands.
struct ModelStatement {
  long number = 0;         // a line without a number has the number of the line before
  long fileLine = 0;       // 1-based
  SourcePlace place;       // its digits; length 0 for a line without a number
  std::uint32_t code = 0;  // its index in ProgramModel::code and in the flow's lines
};

// A line of the program as the interpreter reads it.
struct ModelCodeLine {
  long fileLine = 0;
  long number = 0;
  bool numbered = true;
  std::uint32_t textStart = 0;  // bytes of the file line before the text read (a byte-order mark)
  // Its tokens, columns counting in the line as read; without the stored
  // bytes, which nothing of the model reads (readLine gives them). Kept in
  // the model's store, as are its statements and line-number operands.
  LineReadingView reading;
  LineStatementsView code;
};

// The pieces, statements and line-number operands of every code line, line
// after line in file order, so that a statement's index here is its number
// over the program and an operand's is the flow's.
struct ModelStore {
  std::vector<Piece> pieces;
  std::vector<Statement> statements;
  std::vector<LineOperand> operands;
};

struct ModelReference {
  long source = 0;  // the number of the line that refers
  long target = 0;  // as the interpreter reads it
  LineRefKind kind = LineRefKind::Other;
  SourcePlace place;
  bool invalid = false;  // above 65529
  bool missing = false;  // not invalid, and no line defines the target
  bool off = false;      // a 0 that means "none" (ON ERROR GOTO 0, RESUME 0, GOSUB 0 of a trap)
  bool stored = true;    // a line-number token, which the interpreter's RENUM rewrites
  // Part of a number written above 65529, which the interpreter reads as
  // two ("70000" is 7000 and 0).
  bool split = false;
  std::uint32_t statement = 0;  // the statement that holds it, over the program
};

// A piece of the program: its code line, and its index in the store.
struct PieceRef {
  std::uint32_t line = 0;   // in ProgramModel::code
  std::uint32_t piece = 0;  // in ModelStore::pieces
};

enum class NameCategory { ReservedWord, Variable, IoItem };

// One place a name stands, and what the statement does with it there.
struct NameUse {
  SourcePlace place;
  long line = 0;                // the number of its line
  std::uint32_t statement = 0;  // over the program
  bool assigned = false;        // given a value: LET, INPUT, READ, FOR, FIELD, SWAP, ...
  bool declared = false;        // DIM's array, DEF FN's function, COMMON's name
};

struct ModelName {
  // In capitals as the interpreter keeps it, with its type sign; an array
  // ends in "()" (or the subscripts of its DIM), a type given by DEFINT,
  // DEFDBL or DEFSTR to a name without a sign is shown " [I]", " [D]", " [$]".
  std::string text;
  NameCategory category = NameCategory::Variable;
  int typeCode = 0;  // 1 integer, 2 single, 3 double, 4 string, 5 reserved word, 6 i/o item
  bool array = false;
  std::string dimensions;        // the DIM subscript text, empty when none
  std::vector<long> statements;  // the lines that use it, ascending, each once
  // A reserved word's pieces, in file order (a program has tens of
  // thousands); a variable or an i/o item has its places in `uses`.
  // placesOf gives the places of either.
  std::vector<PieceRef> pieces;
  std::vector<NameUse> uses;  // variables and i/o items: every place with what it is
};

struct ModelFunction {
  std::string name;   // "FNA", "FNX$"
  SourcePlace place;  // FN and its name in the DEF FN
  long line = 0;
  std::uint32_t statement = 0;
  std::vector<std::string> parameters;
};

enum class LoadNoteKind {
  BlankLine,      // skipped, as LOAD skips it
  ByteOrderMark,  // skipped before the first line
  LongLine,       // over 255 characters: LOAD stops there with "Line buffer overflow"
};

enum class NoteSeverity { Note, Warning };

struct ModelDiagnostic {
  LoadNoteKind kind = LoadNoteKind::BlankLine;
  NoteSeverity severity = NoteSeverity::Note;
  std::string text;
  long statement = 0;  // the number of the line before it (0 for none)
  long fileLine = 0;
};

// A line the modern commands cannot take: without a number (and no
// --unnumbered), or with a number above 65529. The model holds what came
// before it.
struct ModelStop {
  std::string message;
  std::string line;
  long fileLine = 0;
};

// What a program model holds; see ProgramModel.
struct ProgramModelParts {
  std::string programName;
  ProgramForm form = ProgramForm::Text;      // as saved; the lines are its text either way
  ModelLines lines;                          // every line of the file as read, without line ends
  TextCharset charset = TextCharset::Pc;     // how the bytes of the lines stand for characters
  std::vector<ModelStatement> statements;    // the program's lines, in file order
  std::vector<ModelCodeLine> code;           // the same lines as read, in file order
  ModelStore store;                          // what the code lines hold
  std::vector<ModelReference> references;    // in file order; numbered as the flow's operands
  std::vector<ModelName> names;              // reserved words, variables, i/o items, each by text
  std::vector<ModelFunction> functions;      // DEF FN, in file order
  std::vector<ModelDiagnostic> diagnostics;  // in file order
  std::optional<ModelStop> stop;
  ProgramFlow flow;
};

// A program model. The code lines' views point into its own store: a copy
// points them into the copy's.
struct ProgramModel : ProgramModelParts {
  ProgramModel() = default;
  ProgramModel(const ProgramModel& other);
  ProgramModel& operator=(const ProgramModel& other);
  ProgramModel(ProgramModel&&) noexcept = default;
  ProgramModel& operator=(ProgramModel&&) noexcept = default;
  ~ProgramModel() = default;

 private:
  void viewOwnStore(const ProgramModel& copied);
};

// Whether a line holds something that runs: not only remarks, DATA or
// empty statements.
bool holdsCode(const ModelCodeLine& line);

// Where a piece stands in the file.
SourcePlace placeOf(const ProgramModel& model, PieceRef piece);

// Every place of a name, in file order, and the first (none when it has none).
std::vector<SourcePlace> placesOf(const ProgramModel& model, const ModelName& name);
std::optional<SourcePlace> firstPlaceOf(const ProgramModel& model, const ModelName& name);

// The statement `s` (numbered over the program) and the code line it is in.
const Statement& statementAt(const ProgramModel& model, std::uint32_t s);
const ModelCodeLine& codeLineOf(const ProgramModel& model, std::uint32_t s);

inline constexpr std::uint32_t kNoLine = 0xFFFFFFFFu;

// The line the program keeps for `number` (an index into code and
// statements), kNoLine when no line has it.
std::uint32_t keptLineOf(const ProgramModel& model, long number);

// The routine that starts at the line of `number`, none when no GOSUB or
// trap enters it.
const FlowRoutine* routineOfLine(const ProgramModel& model, long number);

// The keyword text of statement `s` ("PRINT"; empty for an assignment or
// an empty statement).
std::string_view keywordOfStatement(const ProgramModel& model, std::uint32_t s);

// The text of a piece of a code line as read.
std::string_view pieceText(const ProgramModel& model, const ModelCodeLine& line, const Piece& p);

// "syntax-error" style names of the kinds, for exports.
std::string_view loadNoteKindName(LoadNoteKind kind);
std::string_view noteSeverityName(NoteSeverity severity);

}  // namespace korva
