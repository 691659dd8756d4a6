#pragma once
// What a program says about other files, read from the interpreter's
// pieces of its lines: the programs it starts (RUN, CHAIN, MERGE, LOAD),
// the files it names (OPEN, FIELD, KILL, NAME, BLOAD, BSAVE, SAVE, CHDIR,
// SHELL), its COMMON variables, and the order in which it reads and
// assigns its variables. A name built at run time is followed as far as
// the program shows its value: a string variable given literals, a
// concatenation of literals and such variables, a copy of another
// variable, the items of a DATA table read into it by READ.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reading/interpreter/tokeniser.h"

namespace korva {

// Where a statement is: the line of the file and the column of its keyword,
// and the program line number it belongs to (-1 on an unnumbered line).
struct LinkPlace {
  long fileLine = 0;  // 1-based
  long column = 0;    // 1-based
  long line = -1;
};

// A file name operand: its expression as written and the values it can
// have. `computed` when some of its values are not known (typed in, built
// by a function, patched by MID$); `fromData` when some values are only
// items of a DATA table, which may hold more than names.
struct NameExpression {
  std::string text;                     // as written, e.g. F$+".dat"
  long column = 0;                      // where the text is in its line, 1-based
  std::vector<std::string> values;      // the names it can be, trailing blanks kept
  std::vector<std::string> dataValues;  // those only a DATA table gives
  bool computed = false;
  bool fromData = false;
  // One string constant, as written.
  bool fromDataOnly(const std::string& value) const {
    for (const std::string& v : dataValues)
      if (v == value) return true;
    return false;
  }
  bool literal() const {
    return !computed && !fromData && values.size() == 1 && text.size() >= 2 &&
           text.front() == '"' && text.find('"', 1) + 1 >= text.size();
  }
};

enum class StartVerb { Run, Chain, ChainMerge, Merge, Load };

struct ProgramStart {
  StartVerb verb = StartVerb::Run;
  NameExpression name;
  std::optional<long> entryLine;  // CHAIN's line, when given
  bool all = false;               // CHAIN ..., ALL
  bool keepFiles = false;         // RUN "X",R and LOAD "X",R
  std::string deleteRange;        // CHAIN MERGE ..., DELETE 100-200, as written
  LinkPlace place;
};

enum class FileVerb { Open, Kill, NameFrom, NameTo, Bload, Bsave, Save, Chdir, Shell };
enum class OpenMode { None, Input, Output, Append, Random };

struct FileUse {
  FileVerb verb = FileVerb::Open;
  NameExpression name;
  OpenMode mode = OpenMode::None;
  std::optional<long> fileNumber;    // OPEN's file number
  std::optional<long> recordLength;  // OPEN's LEN= or fourth operand, when given
  LinkPlace place;
};

struct FieldItem {
  long width = 0;
  std::string variable;  // the variable's key ("A$")
};

struct FieldLayout {
  long fileNumber = 0;
  std::vector<FieldItem> items;
  std::optional<size_t> open;  // index in `files` of the OPEN of that number before it
  LinkPlace place;
  long width() const {
    long total = 0;
    for (const FieldItem& item : items) total += item.width;
    return total;
  }
};

// GET or PUT of a record of a random file.
struct RecordAccess {
  std::optional<long> fileNumber;  // none when computed
  bool put = false;
  LinkPlace place;
};

struct CommonDeclaration {
  std::vector<std::string> variables;  // keys, in order ("RH", "A$()")
  LinkPlace place;
};

// One use of a variable in file order. The key is the name in capitals
// with its type sign (given or from DEFSTR/DEFINT/DEFSNG/DEFDBL, "!" when
// none), and "()" for an array. CLEAR, which clears every variable, is a
// use with an empty key that assigns.
struct VariableUse {
  std::string key;
  bool assigns = false;
  LinkPlace place;
};

// Where the program can go from one line of the file: the lines its
// GOTO, GOSUB, THEN, ELSE, RESUME and RETURN name, and the next line unless
// the line ends, without an IF, in GOTO, END, STOP, RETURN, RESUME, SYSTEM,
// RUN or CHAIN.
struct LineFlow {
  long fileLine = 0;
  long number = -1;  // -1 on an unnumbered line
  std::vector<long> targets;
  std::vector<long> traps;  // ON ERROR, ON KEY, ON TIMER ... GOTO or GOSUB: entered from anywhere
  std::vector<long> subroutines;  // the GOSUB targets among the targets
  bool next = true;
  bool calls = false;        // a GOSUB: the line after it is where RETURN comes back
  bool returns = false;      // a RETURN without a line
  bool conditional = false;  // an IF
  size_t firstUse = 0;       // index in variables of the line's first use
};

struct ProgramLinks {
  std::vector<ProgramStart> starts;
  std::vector<FileUse> files;
  std::vector<FieldLayout> fields;
  std::vector<CommonDeclaration> commons;
  std::vector<VariableUse> variables;
  std::vector<long> lineNumbers;  // the lines the program defines, in file order
  std::vector<LineFlow> flow;     // one per line of the file
  std::vector<RecordAccess> records;
};

// The lines of the file (0-based) the program can reach from the first
// line numbered `entry` or more (from the first line when none), its traps
// included, and those from which it can reach the file line `to`.
std::vector<bool> linesReached(const ProgramLinks& links, std::optional<long> entry);
std::vector<bool> linesReaching(const ProgramLinks& links, size_t to);

// The variables the program can read before it has assigned them when it
// starts at the first line numbered `entry` or more: each with the place
// of its first such read, in file order. A line's uses count in their
// order, an assignment anywhere in a line counts for what follows it, a
// GOSUB comes back to the next line with whatever its subroutine may
// assign (a RETURN leads nowhere of itself), and after CLEAR nothing
// the program was given is left to read. The traps (ON ERROR GOTO ...) are
// left out: they can come at any time, so nothing says what is set then.
std::vector<VariableUse> readsBeforeAssigned(const ProgramLinks& links, std::optional<long> entry);

// One line of a program as the reading gave it.
struct ReadLine {
  long fileLine = 0;      // 1-based
  std::string_view text;  // the line as read, without its line end
  LineReadingView reading;
};

// The links of a program from its lines as the interpreter read them.
ProgramLinks findProgramLinks(const std::vector<ReadLine>& lines);
// The same for lines of text, each read here (the lines of a file, in order).
ProgramLinks findProgramLinks(const std::vector<std::string>& lines);

// The index in `flow` of a file line (the first line after it when it has
// none, such as a blank line the reading skipped).
size_t flowLineOf(const ProgramLinks& links, long fileLine);

// The keys of all COMMON variables, in order of declaration, each once.
std::vector<std::string> commonVariables(const ProgramLinks& links);

// A key as a person reads it: the single-precision sign a name gets by
// default left out ("RH!" is RH, "A$()" stays).
std::string variableName(const std::string& key);

std::string_view startVerbName(StartVerb verb);  // "RUN", "CHAIN", "CHAIN MERGE", "MERGE", "LOAD"
std::string_view fileVerbName(FileVerb verb);    // "OPEN", "KILL", "NAME", "NAME AS", ...
std::string_view openModeName(OpenMode mode);    // "input", "output", "append", "random", ""

}  // namespace korva
