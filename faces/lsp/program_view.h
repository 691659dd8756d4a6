#pragma once
// What the language server knows of one program, in the editor's terms:
// places are 0-based lines and columns of the document (a column is a
// byte of the PC text, which is one UTF-16 unit of the editor's). It is
// built from the program model and the checks and is the only unit of the
// server that reads them; every feature reads this view.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reading/interpreter/statements.h"

namespace korva::lsp {

// 32 bits each: a document holds far fewer lines and columns, and a view
// of a long program holds hundreds of thousands of places.
struct TextPlace {
  std::int32_t line = 0;    // 0-based line of the document
  std::int32_t column = 0;  // 0-based
  std::int32_t length = 0;
  bool operator==(const TextPlace&) const = default;
};

inline TextPlace placeAt(long line, long column, long length) {
  return {static_cast<std::int32_t>(line), static_cast<std::int32_t>(column),
          static_cast<std::int32_t>(length)};
}

// A line that defines a statement number.
struct LineDefinition {
  long number = 0;
  TextPlace place;  // its digits
};

// A line number written as an operand (GOTO 100, THEN 100, RESTORE 100 ...).
struct LineOperand {
  long target = 0;  // as written, 65530 for a number above the highest
  LineRefKind kind = LineRefKind::Other;
  TextPlace place;
  long sourceNumber = 0;  // the line it stands in
  bool missing = false;   // no line defines the target
  bool invalid = false;   // above the highest line number
  bool off = false;       // a 0 that means none: ON ERROR GOTO 0, RESUME 0, a trap's GOSUB 0
};

// A variable, an array or a user function (FNX), with every place it stands.
struct NameFacts {
  std::string name;      // as the interpreter knows it, in capitals: "A%", "B$", "FNA"
  char sign = 0;         // '$' '%' '!' '#' as written, 0 when none
  std::string typeName;  // "string", "integer", "single precision", "double precision"
  bool array = false;
  bool function = false;               // FNX
  std::string dimensions;              // the DIM subscripts, "(5,3)"; empty when none
  std::vector<TextPlace> uses;         // every place, in document order
  std::vector<TextPlace> assignments;  // places where a value is given to it
  std::vector<TextPlace> dims;         // places where DIM dimensions it
  std::vector<TextPlace> definitions;  // DEF FN of a function
};

// A reserved word where it stands.
struct KeywordUse {
  std::string_view word;  // in capitals, "GOSUB", from the interpreter's keyword table
  TextPlace place;
};

enum class TokenKind : std::uint8_t {
  Keyword,
  Name,
  LineNumber,
  Definition,
  Number,
  String,
  Remark
};

struct Token {
  TokenKind kind = TokenKind::Keyword;
  TextPlace place;
  char sign = 0;  // Name: its type sign
};

// A subroutine: a line that GOSUB or an event trap enters, and the lines
// up to the one whose RETURN ends it.
struct Routine {
  long entry = 0;      // the line number entered
  long firstLine = 0;  // document lines
  long lastLine = 0;
  std::string title;          // its first remark, empty when none
  std::vector<long> callers;  // operand indexes that call it
};

struct Span {
  long firstLine = 0;
  long lastLine = 0;
};

enum class DiagnosticLevel { Error = 1, Warning = 2, Information = 3, Hint = 4 };

struct ViewDiagnostic {
  TextPlace place;
  DiagnosticLevel level = DiagnosticLevel::Warning;
  std::string code;  // the check's name; empty for a reading error
  std::string message;
};

struct ProgramView {
  std::vector<std::string> lines;              // PC bytes, as the document holds them
  std::vector<LineDefinition> definitions;     // in document order
  std::vector<LineOperand> operands;           // in document order
  std::vector<NameFacts> names;                // sorted by name
  std::vector<KeywordUse> keywords;            // in document order
  std::vector<Token> tokens;                   // in document order, for highlighting
  std::vector<TextPlace> remarks;              // remark text (REM or ' to the line's end)
  std::vector<Routine> routines;               // by entry line
  std::vector<Span> loops;                     // FOR/NEXT and WHILE/WEND
  std::vector<Span> dataBlocks;                // runs of DATA lines
  std::vector<ViewDiagnostic> diagnostics;     // sorted by place
  std::vector<std::uint16_t> statementCounts;  // per line, the statements it holds
  bool complete = true;                        // the whole program was read

  // The line that defines `number` (the last one, as the interpreter keeps it).
  const LineDefinition* definitionOf(long number) const;
  // The document line of the statement numbered `number`, -1 when none.
  long lineOf(long number) const;
  // The statement number the document line defines, -1 when none.
  long numberAt(long line) const;
  // The remark of the line or, when it has none, of the line just above.
  std::string remarkNear(long line) const;
  // The operand, definition or name at a place of the document.
  const LineOperand* operandAt(long line, long column) const;
  const LineDefinition* definitionAt(long line, long column) const;
  const NameFacts* nameAt(long line, long column) const;
  const KeywordUse* keywordAt(long line, long column) const;
  const NameFacts* findName(std::string_view name) const;
  // The operands that name `number`.
  std::vector<const LineOperand*> operandsTo(long number) const;
  // The routine whose lines hold `line`, null for the main program.
  const Routine* routineHolding(long line) const;

  std::map<long, size_t> byNumber;  // statement number -> definition index
};

struct ViewOptions {
  std::string programName = "PROG.BAS";
  std::vector<std::string> disable;  // checks left out
  std::vector<std::string> enable;   // checks added
  // Lines without a number go with the numbered line before them, as
  // --unnumbered reads them.
  bool unnumbered = false;
};

// The view of the program whose lines are `lines` (PC bytes).
ProgramView buildView(std::vector<std::string> lines, const ViewOptions& options = {});

struct RenumberedLines {
  std::string refusal;                 // empty when renumbered
  std::vector<std::string> lines;      // the document's lines, renumbered
  std::vector<std::string> undefined;  // "Undefined line 1234 in 560"
};

// The document renumbered as RENUM new, old, step does, through the
// program's renumbering (blank lines stay where they are).
RenumberedLines renumberDocument(const std::vector<std::string>& lines, long newStart,
                                 std::optional<long> oldStart, long step, bool unnumbered = false);

// True when `word` is a reserved word of the interpreter.
bool isReservedWord(std::string_view word);

// The reserved words, in capitals, for completion.
const std::vector<std::string>& reservedWords();

}  // namespace korva::lsp
