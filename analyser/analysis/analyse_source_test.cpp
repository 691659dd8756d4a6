/*
 * Feeds single BASIC source lines through analyseLine and compares what each leaves behind:
 * recorded names, statement references, screen messages and declared letter types. Each table row
 * runs as its own parameterised test on a new AnalysisBench, so no store content, mode or message
 * passes from one row to the next. The bench calls analyseLine directly and leaves flushInsideLine
 * empty, so the batch rule and its flushes play no part. The small helpers build expected values
 * in the shape in which the bench reads them back, without trailing blanks.
 */
#include "analyser/analysis/analyse_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/analysis/analysis_test_support.h"

namespace korva {
namespace {

using test::AnalysisBench;
using test::LineReader;
using test::TrapFired;
using Names = std::vector<std::string>;
using Refs = std::vector<std::string>;
using Messages = std::vector<std::string>;

// The second of the two blanks stands where statementNumberText puts its sign position. The blank
// that function adds after the digits is left out, because bench.messages() strips trailing blanks
// from every row.
std::string syntax(int n) {
  return "SYNTAX ERROR IN STATEMENT  " + std::to_string(n);
}
// Same blanks as in syntax(). The CHAIN row whose DELETE has no numbers behind it expects this
// message.
std::string missing(int n) {
  return "MISSING PARAMETER IN STATEMENT  " + std::to_string(n);
}
// Same blanks again; expected where DEF FN is split from its name, as in "DEF FN A(X)=X".
std::string invalid(int n) {
  return "INVALID PARAMETER IN STATEMENT  " + std::to_string(n);
}
// Mirrors reportCommand, with the command as recorded. The fill blank in "RUN " is then trimmed
// from the end, as the screen view does, while "LOAD" has none to lose.
std::string caution(int n, const std::string& word) {
  std::string number = std::to_string(n);
  // Right-aligns the number in five columns: 20 gets three blanks in front. The subtraction is
  // unsigned, so n must have at most five digits.
  std::string text = "** CAUTION ** - STATEMENT NO. " + std::string(5 - number.size(), ' ') +
                     number + " CONTAINS A COMMAND...  " + word;
  while (text.back() == ' ') text.pop_back();
  return text;
}

// The declared letter types as "1:IJK 4:F" (kind, then its letters).
std::string letterTypes(const TypeDeclarations& t) {
  // Stays empty if the line declares no letter, which equals the default of LineCase::types.
  std::string out;
  // Kind 0 means undeclared and is skipped. The groups come out by kind, not by their order in the
  // source line.
  for (int kind = 1; kind <= 4; ++kind) {
    std::string letters;
    // Index 0 is the letter A. DEFINT I-N, X sets indexes 8 to 13 and 23 to kind 1, which reads
    // back as "1:IJKLMNX".
    for (int i = 0; i < 26; ++i)
      if (t.letterTypes[static_cast<size_t>(i)] == kind)
        letters.push_back(static_cast<char>('A' + i));
    // A kind without letters leaves no bare "2:" in the text.
    if (letters.empty()) continue;
    // The blank goes in front of every group but the first, so the result has none at either end
    // to upset the comparison.
    if (!out.empty()) out += ' ';
    out += std::to_string(kind) + ":" + letters;
  }
  return out;
}

// Rows are filled by position. One that expects letter types must therefore give the level as
// well, even if it is the default 2; the others can stop after the messages.
struct LineCase {
  // Held as std::string so that a row can contain a zero byte. The row built with an explicit
  // length of 6 keeps the B behind the zero and expects only A to be recorded.
  std::string line;
  // Expected names have an even number of characters: X becomes "X ", A$ stays as it is, and a
  // literal recorded by a statement rule may take its blank inside the quotes, as in "O ".
  Names names;        // the names recorded, in order, with their fill blanks
  // The definition of the line's own number is left out by bench.references(). A target above
  // 65529 is expected as "invalid": GOTO 65529 gives "10>65529", GOTO 65530 gives "10>invalid".
  Refs refs;          // statement references "from>to"
  // Read from rows 1 to 24, so the source line shown on row 25 is not among them. A message is
  // listed once per report, hence syntax(100) twice for a COMMON with two reserved words.
  Messages messages;  // diagnostics as shown on the screen
  // Picks the reserved-word table, and with it how words join: TIMER ON is recorded as "TIMER "
  // and "ON" at level 1, but as the single name "TIMER ON" at level 2.
  int level = 2;
  const char* types = "";  // letter types declared by the line
};

// What each source line records and reports. Every line is analysed in a
// fresh batch.
const LineCase kLineCases[] = {
    // The scanner: exponents, ampersand constants, points, literals,
    // separators, remarks, small letters.
    {"10 X=1.5E3+Y", {"X ", "Y "}, {}, {}},
    {"10 IF A THEN 100ELSE 200", {"IF", "A ", "THEN", "LSE "}, {"10>100"}, {}},
    {"10 A=&HFF AND B", {"A ", "AND ", "B "}, {}, {}},
    {"10 A=&HFFAND B", {"A ", "B "}, {}, {}},
    {"10 A.B.C=1", {"A.B.C "}, {}, {}},
    {"10 A$ (3)=1", {"A$()"}, {}, {}},
    {"10 PRINT\"X:Y'Z\"", {"PRINT "}, {}, {}},
    {"10 X:Y", {"X ", "Y "}, {}, {}},
    {"10 X'A REMARK Y", {"X "}, {}, {}},
    {"10 print x", {}, {}, {}},
    {"10 PRINT \"OPEN:Y", {"PRINT "}, {}, {}},
    {std::string("10 A\0B", 6), {"A "}, {}, {}},
    {"10 A\x81\xFF"
     "B",
     {"A ", "B "},
     {},
     {}},
    {"10PRINT X", {"RINT", "X "}, {}, {}},
    // Classification and phrase joining.
    {"10 PRINT #1, A", {"PRINT#", "A "}, {}, {}},
    {"10 ON ERROR GOTO 100", {"ON ERROR", "GOTO"}, {"10>100"}, {}},
    {"10 ON X GOSUB 10,20", {"ON", "X ", "GOSUB "}, {"10>10", "10>20"}, {}},
    {"10 KEY(1) ON", {"KEY ", "ON"}, {}, {}},
    {"10 KEY OFF", {"KEY OFF "}, {}, {}},
    {"10 LINE INPUT #1, A$", {"LINE INPUT# ", "A$"}, {}, {}},
    {"10 INPUT#1,A", {"INPUT#", "A "}, {}, {}},
    {"10 PRINT:", {"PRINT "}, {}, {}},
    {"10 X = SPC(3)", {"X ", "SPC("}, {}, {}},
    {"10 X = SPC 3", {"X ", "SPC "}, {}, {}},
    {"10 A = USR0(B)", {"A ", "USR ", "B "}, {}, {}},
    {"10 DEF USR0 = &HF000", {"DEF USR ", "USR "}, {}, {}},
    {"10 DEF SEG = 0", {"DEF SEG "}, {}, {}},
    {"10 DEF FNA(X) = X*2", {"DEF FN", "FNA ", "X ", "X "}, {}, {}},
    {"10 Y = FNA(3)", {"Y ", "FNA "}, {}, {}},
    {"10 DEF FNEND(X) = 1", {"DEF FN", "FNEND ", "X "}, {}, {syntax(10)}},
    {"10 Y = FNPRINT$", {"Y ", "FNPRINT$"}, {}, {syntax(10)}},
    {"10 A(I) = 0", {"A() ", "I "}, {}, {}},
    {"10 AB$(3)=1:AB(3)=2", {"AB$() ", "AB()"}, {}, {}},
    {"10 PRINT$ = 1", {"PRINT$"}, {}, {syntax(10)}},
    {"10 CLOSE#1", {"CLOSE "}, {}, {}},
    {"10 WIDTH#1,80", {"WIDTH "}, {}, {}},
    {"10 GET#1,A", {"GET#", "A "}, {}, {syntax(10)}},
    {"10 REM X: GOTO 10", {"REM "}, {}, {}},
    {"10 A=1:REM B:C", {"A ", "REM "}, {}, {}},
    // Level 1 takes the level-list words out of the table.
    {"10 TIMER ON", {"TIMER ", "ON"}, {}, {}, 1},
    {"10 TIMER ON", {"TIMER ON"}, {}, {}, 2},
    {"10 ON TIMER(60) GOSUB 90", {"ON", "TIMER() ", "GOSUB "}, {"10>90"}, {}, 1},
    {"10 PLAY ON", {"PLAY", "ON"}, {}, {}, 1},
    {"10 X=ENVIRON$(\"A\")", {"X ", "ENVIRON$()"}, {}, {}, 1},
    {"10 X=ENVIRON$(\"A\")", {"X ", "ENVIRON$"}, {}, {}, 3},
    {"10 CHDIR \"A\"", {"CHDIR "}, {}, {}, 1},
    {"10 CHDIR \"A\"", {"CHDIR ", "\"A\" "}, {}, {caution(10, "CHDIR ")}, 2},
    // Number lists and ERL.
    {"10 ON X GOTO 100, 200,300", {"ON", "X ", "GOTO"}, {"10>100", "10>200", "10>300"}, {}},
    {"10 IF A THEN 100 ELSE 200", {"IF", "A ", "THEN", "ELSE"}, {"10>100", "10>200"}, {}},
    {"10 IF A THEN PRINT", {"IF", "A ", "THEN", "PRINT "}, {}, {}},
    {"10 RESUME 0", {"RESUME"}, {"10>0"}, {}},
    {"10 ON ERROR GOTO 0", {"ON ERROR", "GOTO"}, {"10>0"}, {}},
    {"10 RESUME NEXT", {"RESUME NEXT "}, {}, {}},
    {"10 RETURN 50", {"RETURN"}, {"10>50"}, {}},
    {"10 RESTORE 900", {"RESTORE "}, {"10>900"}, {}},
    {"10 IF ERL = 1000 THEN RESUME 20", {"IF", "ERL ", "THEN", "RESUME"}, {"10>1000", "10>20"}, {}},
    {"10 IF ERL<>1000 THEN RESUME 20", {"IF", "ERL ", "THEN", "RESUME"}, {"10>1000", "10>20"}, {}},
    {"10 X = 5 - ERL", {"X ", "ERL "}, {}, {}},
    {"10 GOTO 65529", {"GOTO"}, {"10>65529"}, {}},
    {"10 GOTO 65530", {"GOTO"}, {"10>invalid"}, {}},
    {"10 GOTO 999999999999999999999", {"GOTO"}, {"10>invalid"}, {}},
    {"10 GOTO 100 200", {"GOTO"}, {"10>100", "10>200"}, {}},
    // DATA, COMMON and PLAY modes last to the end of the statement.
    {"10 DATA GOTO, X", {"DATA", "GOTO", "X "}, {}, {}},
    {"10 DATA 1:GOTO 20", {"DATA", "GOTO"}, {"10>20"}, {}},
    {"10 DATA ERL 5", {"DATA", "ERL "}, {"10>5"}, {}},
    {"30 DATA RUN", {"DATA", "RUN "}, {}, {}},
    {"10 COMMON A, B()", {"COMMON", "A ", "B() "}, {}, {}},
    {"10 COMMON A, PRINT", {"COMMON", "A ", "PRINT "}, {}, {syntax(10)}},
    {"100 COMMON A, PRINT, GOTO",
     {"COMMON", "A ", "PRINT ", "GOTO"},
     {},
     {syntax(100), syntax(100)}},
    {"10 PLAY A$ + X$", {"PLAY", "A$", "X$"}, {}, {}},
    // Type declarations with their letter ranges.
    {"10 DEFINT I-N, X", {"DEFINT"}, {}, {}, 2, "1:IJKLMNX"},
    {"10 DEFINT AB", {"DEFINT"}, {}, {}, 2, "1:AB"},
    {"10 DEFINT A C", {"DEFINT"}, {}, {}, 2, "1:ABC"},
    {"10 DEFSNG S:DEFDBL D:DEFSTR F", {"DEFSNG", "DEFDBL", "DEFSTR"}, {}, {}, 2, "2:S 3:D 4:F"},
    {"10 DEFINT Z-A", {"DEFINT"}, {}, {syntax(10)}},
    {"10 DEFINT Z-A:PRINT X", {"DEFINT"}, {}, {syntax(10)}},
    {"10 DEFINT A-", {"DEFINT"}, {}, {syntax(10)}},
    {"10 DEFINT A:PRINT X", {"DEFINT", "PRINT ", "X "}, {}, {}, 2, "1:A"},
    {"10 DEF FN A(X)=X", {"DEF FN", "A() ", "X ", "X "}, {}, {invalid(10)}},
    // DIM records each array and its dimension text.
    {"10 DIM A(10), B$(5,5)", {"DIM ", "A() ", "A() (10)", "B$()", "B$()(5,5) "}, {}, {}},
    {"10 DIM A(N)", {"DIM ", "A() ", "A() (N) "}, {}, {}},
    {"10 DIM A", {"DIM "}, {}, {syntax(10)}},
    {"10 DIM A(10), B", {"DIM ", "A() ", "A() (10)"}, {}, {syntax(10)}},
    {"10 DIM PRINT(5)", {"DIM ", "PRINT() ", "PRINT() (5) "}, {}, {syntax(10)}},
    {"10 DIM A(10", {"DIM ", "A() "}, {}, {syntax(10)}},
    {"10 DIM A(1):X=1", {"DIM ", "A() ", "A() (1) ", "X "}, {}, {}},
    // LINE excludes B and BF for its own statement only.
    {"10 LINE (0,0)-(9,9),1,BF:B=BF", {"LINE", "B ", "BF"}, {}, {}},
    {"10 LINE (0,0)-(9,9),B", {"LINE"}, {}, {}},
    // Direct-mode commands.
    {"20 RUN", {"RUN "}, {}, {caution(20, "RUN ")}},
    {"10 RUN 100", {"RUN "}, {}, {caution(10, "RUN ")}},
    {"10 LOAD \"PROG\"", {"LOAD", "\"PROG\""}, {}, {caution(10, "LOAD")}},
    {"10 SAVE \"PROG\",A", {"SAVE", "\"PROG\""}, {}, {caution(10, "SAVE")}},
    {"10 NAME \"OLD.BAS\" AS \"NEW.BAS\"",
     {"NAME", "\"OLD.BAS\" ", "  AS"},
     {},
     {caution(10, "NAME")}},
    {"10 KILL F$", {"KILL", "F$"}, {}, {caution(10, "KILL")}},
    {"10 KILL N, F$(2)", {"KILL", "F$()"}, {}, {caution(10, "KILL")}},
    {"10 LOAD \"A\":X=1", {"LOAD", "\"A\" ", "X "}, {}, {caution(10, "LOAD")}},
    {"10 LOAD \"A\" ASC", {"LOAD", "\"A\" ", "ASC "}, {}, {caution(10, "LOAD")}},
    // CHAIN.
    {"10 CHAIN \"PART2\"", {"CHAIN ", "  \"PART2\" "}, {}, {}},
    {"10 CHAIN MERGE \"OVL\", 1000, ALL, DELETE 100-200",
     {"CHAIN ", "MERGE ", "  \"OVL\" ", "  ALL ", "DELETE"},
     {"10>100", "10>200"},
     {}},
    {"10 CHAIN P$", {"CHAIN ", "  P$"}, {}, {}},
    {"10 CHAIN 100", {"CHAIN "}, {}, {syntax(10)}},
    {"10 CHAIN N", {"CHAIN "}, {}, {syntax(10)}},
    {"10 CHAIN", {"CHAIN "}, {}, {syntax(10)}},
    {"10 CHAIN \"A\",,ALL,DELETE", {"CHAIN ", "  \"A\" ", "  ALL ", "DELETE"}, {}, {missing(10)}},
    // OPEN.
    {"10 OPEN \"data.txt\" FOR INPUT AS #1",
     {"OPEN", "  \"DATA.TXT\"", "FOR ", "INPUT ", "  AS"},
     {},
     {}},
    {"10 OPEN \"O\", #2, \"REPORT\"", {"OPEN", "  \"O \"", "  \"REPORT\""}, {}, {}},
    {"10 OPEN F$ FOR RANDOM AS #N", {"OPEN", "F$", "FOR ", "  AS"}, {}, {syntax(10), syntax(10)}},
    {"40 OPEN \"A\" AS N", {"OPEN", "  \"A \"", "  AS"}, {}, {syntax(40)}},
    {"10 OPEN \"R\",1,\"F\",LEN=&H80", {"OPEN", "  \"R \"", "  \"F \"", "LEN "}, {}, {}},
    {"10 OPEN \"B\" FOR APPEND AS 1", {"OPEN", "  \"B \"", "FOR ", "  APPEND", "  AS"}, {}, {}},
    // FIELD and WIDTH.
    {"10 FIELD #1, 20 AS N$, 10 AS A$(1)", {"FIELD ", "  AS", "N$", "  AS", "A$()"}, {}, {}},
    {"10 WIDTH \"LPT1:\", 132", {"WIDTH ", "  \"LPT1: \""}, {}, {}},
    {"10 WIDTH 80", {"WIDTH "}, {}, {}},
    {"10 WIDTH \"lpt1:\",W$", {"WIDTH ", "  \"LPT1: \"", "W$"}, {}, {}},
    // PRINT# USING joins across the items between them.
    {"10 PRINT #F, USING \"##\";X", {"PRINT# USING", "F ", "X "}, {}, {}},
    {"10 PRINT USING \"#\";A", {"PRINT USING ", "A "}, {}, {}},
    {"10 PRINT #1,A:USING", {"PRINT#", "A ", "USING "}, {}, {}},
    // A literal that runs to the end of the line in a rule.
    {"10 OPEN \"ABC", {"OPEN"}, {}, {"INCOMPLETE CHARACTER STRING IN STATEMENT \"ABC"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. Rows that share a source line and differ in level print alike; their index tells them
// apart.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << "'" << c.line << "'";
}

// Has no members, because the bench needs the row's level at construction and is built in the test
// body.
class LineTable : public ::testing::TestWithParam<LineCase> {};

// Uses EXPECT throughout, so a row that differs in its names still reports its references,
// messages and types.
TEST_P(LineTable, RecordsNamesReferencesAndDiagnostics) {
  const LineCase& c = GetParam();
  AnalysisBench bench(c.level);
  // The N option stays off, so small letters are not capitalised first and "10 print x" records
  // nothing. Scanning starts at the digit count plus 2: for "10PRINT X" that is column 4, which
  // skips the P and records "RINT".
  bench.analyse({c.line});
  EXPECT_EQ(bench.names(), c.names);
  EXPECT_EQ(bench.references(), c.refs);
  EXPECT_EQ(bench.messages(), c.messages);
  // One side is a std::string, so this compares the characters and not the pointers.
  EXPECT_EQ(letterTypes(bench.types), c.types);
}

// Tests are numbered by their place in the table, so a row inserted in the middle shifts the index
// of every later one.
INSTANTIATE_TEST_SUITE_P(Lines, LineTable, ::testing::ValuesIn(kLineCases));

}  // namespace
}  // namespace korva
