/*
 * Runs the analysis of line-numbered BASIC source on small inputs and compares what was recorded
 * and reported with expected values written out by hand. Three tables drive the single-line tests:
 * names, references and diagnostics, then statement numbers, then lines that stop processing. The
 * loop tests pass several lines to analyseSource with a writer that copies the store at each
 * flush, so they can check where one batch ends and what the next one starts with. The last test
 * feeds whole programs from a folder through the same loop, with and without the N option, and
 * checks how the runs end. Expected values are compared in recording order, so a change in order
 * fails as surely as a lost name.
 */
#include "engine/analysis/analyse_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analysis/analysis_test_support.h"
#include "testing/memory_disk.h"

namespace korva {
namespace {

using test::AnalysisFixture;
using test::LineReader;
using test::TrapFired;
using Names = std::vector<std::string>;
using Refs = std::vector<std::string>;
using Messages = std::vector<std::string>;

// The expected texts are spelled out here instead of being taken from the analysis code, so a
// change of wording there makes the tests fail. The two blanks before the number belong to the
// message.
std::string syntax(int n) {
  return "SYNTAX ERROR IN STATEMENT  " + std::to_string(n);
}
std::string missing(int n) {
  return "MISSING PARAMETER IN STATEMENT  " + std::to_string(n);
}
std::string invalid(int n) {
  return "INVALID PARAMETER IN STATEMENT  " + std::to_string(n);
}
// The number is set right-aligned in five columns: 10 gets three fill blanks, 65529 none. It must
// not have more than five digits, because the unsigned subtraction would wrap round and ask for an
// enormous string. Blanks at the end are dropped, so a padded word such as "RUN " can be passed in
// as it is recorded and the text still ends in RUN.
std::string caution(int n, const std::string& word) {
  std::string number = std::to_string(n);
  std::string text = "** CAUTION ** - STATEMENT NO. " + std::string(5 - number.size(), ' ') +
                     number + " CONTAINS A COMMAND...  " + word;
  while (text.back() == ' ') text.pop_back();
  return text;
}

// The declared letter types as "1:IJK 4:F" (kind, then its letters).
std::string letterTypes(const TypeDeclarations& t) {
  // Groups by kind first and by letter second, whatever the order of declaration: DEFSNG S, DEFDBL
  // D and DEFSTR F give "2:S 3:D 4:F". A letter whose entry is outside 1 to 4 appears nowhere, so
  // a table without declarations gives an empty string.
  std::string out;
  for (int kind = 1; kind <= 4; ++kind) {
    std::string letters;
    for (int i = 0; i < 26; ++i)
      if (t.letterTypes[static_cast<size_t>(i)] == kind)
        letters.push_back(static_cast<char>('A' + i));
    if (letters.empty()) continue;
    if (!out.empty()) out += ' ';
    out += std::to_string(kind) + ":" + letters;
  }
  return out;
}

// Rows are filled by position, so a row that gives letter types must also write out the level
// before them. Leaving a field out still checks something: empty lists demand that nothing was
// recorded or reported, and the default types demand that no letter was declared.
struct LineCase {
  std::string line;
  // Expected names have an even length, with one blank added where needed: X is written "X ", IF
  // stays as it is, and PRINT becomes "PRINT ". A row with the blank left out fails although the
  // word looks right.
  Names names;        // the names recorded, in order, with their fill blanks
  Refs refs;          // statement references "from>to"
  Messages messages;  // diagnostics as shown on the screen
  // Decides which words count as reserved: TIMER ON is two names at level 1 and the single name
  // "TIMER ON" at level 2.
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
    {"10 A = USR12", {"A ", "USR "}, {}, {}},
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
    // The rules end with their statement: a word right before a colon is
    // the statement's last, and the next statement is analysed as usual.
    {"230 WIDTH SW:LOCATE ,,1", {"WIDTH ", "LOCATE"}, {}, {}},
    {"10 WIDTH:PRINT A$", {"WIDTH ", "PRINT ", "A$"}, {}, {}},
    {"10 OPEN \"A\" AS N:PRINT X", {"OPEN", "  \"A \"", "  AS", "PRINT ", "X "}, {}, {syntax(10)}},
    {"10 FIELD 1,2 AS A:X=1", {"FIELD ", "  AS", "X "}, {}, {}},
    {"10 RUN N:PRINT A$", {"RUN ", "PRINT ", "A$"}, {}, {caution(10, "RUN ")}},
    {"10 RUN:PRINT A$", {"RUN ", "PRINT ", "A$"}, {}, {caution(10, "RUN ")}},
    {"10 CHAIN \"X\",ALL:PRINT A", {"CHAIN ", "  \"X\" ", "  ALL ", "PRINT ", "A "}, {}, {}},
    {"10 CHAIN MERGE:PRINT A$", {"CHAIN ", "MERGE ", "PRINT ", "A$"}, {}, {syntax(10)}},
    {"10 CHAIN:PRINT A$", {"CHAIN ", "PRINT ", "A$"}, {}, {syntax(10)}},
    // OPEN's own keywords stay keywords when DEFSTR makes their letters
    // string letters.
    {"10 DEFSTR A-Z:OPEN F FOR APPEND AS 1",
     {"DEFSTR", "OPEN", "F ", "FOR ", "  APPEND", "  AS"},
     {},
     {},
     2,
     "4:ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"10 DEFSTR O:OPEN F$ FOR OUTPUT AS 1",
     {"DEFSTR", "OPEN", "F$", "FOR ", "  OUTPUT", "  AS"},
     {},
     {},
     2,
     "4:O"},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of LineCase. Without it a failing case would be printed as raw bytes instead of its source line.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << "'" << c.line << "'";
}

class LineTable : public ::testing::TestWithParam<LineCase> {};

// Each case gets its own fixture, so no letter type, excluded word or message carries over from
// the row before. The four checks do not stop at the first failure, which shows a wrong row in
// full. An example of a less obvious row: in "100ELSE 200" the E directly after the digits goes
// with the number, so the name left is "LSE ", and 200 no longer follows a word that takes a
// statement number; only 10>100 is expected.
TEST_P(LineTable, RecordsNamesReferencesAndDiagnostics) {
  const LineCase& c = GetParam();
  AnalysisFixture bench(c.level);
  bench.analyse({c.line});
  EXPECT_EQ(bench.names(), c.names);
  EXPECT_EQ(bench.references(), c.refs);
  EXPECT_EQ(bench.messages(), c.messages);
  EXPECT_EQ(letterTypes(bench.types), c.types);
}

// GoogleTest names these cases by their index in the array, so a row inserted in the middle shifts
// the names of the rows after it. Look for the printed source line, not the index, when comparing
// runs.
INSTANTIATE_TEST_SUITE_P(Lines, LineTable, ::testing::ValuesIn(kLineCases));

// Statement numbers: where the digit run starts and ends, and what it
// defines.
struct NumberCase {
  std::string line;
  // Expected twice: as the only definition recorded and as the number left in the state, which
  // record() attaches to the names that follow.
  long statement;
  Names names;
};

// The value of the digit run counts, not its length: leading blanks and a long row of zeros still
// give 10. The run ends at the first character that is not a digit, so "1 0 END" is statement 1,
// and the 0 after it is neither a name nor part of the number. In "10PRINT X" the character
// directly after the digits is passed over, which leaves "RINT". 0 and 65529 are the two ends of
// the valid range.
const NumberCase kNumberCases[] = {
    {"10 PRINT X", 10, {"PRINT ", "X "}},
    {"  10 PRINT X", 10, {"PRINT ", "X "}},
    {"0010 PRINT X", 10, {"PRINT ", "X "}},
    {"000000000000000000000010 X", 10, {"X "}},
    {"0 END", 0, {"END "}},
    {"65529 END", 65529, {"END "}},
    {"1 0 END", 1, {"END "}},
    {"10PRINT X", 10, {"RINT", "X "}},
    // A number with nothing after it is a definition and nothing more.
    {"100", 100, {}},
    {"100 ", 100, {}},
    {"7'", 7, {}},
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << "'" << c.line << "'";
}

class StatementNumbers : public ::testing::TestWithParam<NumberCase> {};

// A line with nothing after its number must pass here too, with one definition, no names and no
// message.
TEST_P(StatementNumbers, DefineTheStatementAndStartTheScan) {
  const NumberCase& c = GetParam();
  AnalysisFixture bench;
  bench.analyse({c.line});
  EXPECT_EQ(bench.definitions(), std::vector<long>{c.statement});
  EXPECT_EQ(bench.state.statementNumber, c.statement);
  EXPECT_EQ(bench.names(), c.names);
  EXPECT_TRUE(bench.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, StatementNumbers, ::testing::ValuesIn(kNumberCases));

// Lines that stop processing: the stop carries its message, the line and
// its line in the file.
struct StopCase {
  std::string line;
  bool unnumbered;
  // Given as literal text instead of the constants in the header, so that editing a constant does
  // not silently change what is expected.
  const char* message;
};

// Two different stops: a line that does not begin with digits is a direct statement, and one whose
// digits exceed 65529 has an invalid number. The N option lifts only the first, which is why 65530
// appears with both settings. Empty and blank lines count as lines without a number, and a minus
// sign is not part of one.
const StopCase kStopCases[] = {
    {"65530 END", false, "INVALID STATEMENT NUMBER"},
    {"99999999 END", false, "INVALID STATEMENT NUMBER"},
    {"65530 END", true, "INVALID STATEMENT NUMBER"},
    {"PRINT X", false, "DIRECT STATEMENT IN FILE"},
    {"", false, "DIRECT STATEMENT IN FILE"},
    {"    ", false, "DIRECT STATEMENT IN FILE"},
    {"-10 END", false, "DIRECT STATEMENT IN FILE"},
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << "'" << c.line << "'";
}

class FatalStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(FatalStops, CarryTheMessageAndTheLine) {
  const StopCase& c = GetParam();
  AnalysisFixture bench(2);
  try {
    bench.analyse({"10 A=1", c.line}, c.unnumbered);
    // FAIL records the failure and returns from the test; without it, a run that ended normally
    // would skip the checks in the handler.
    FAIL() << "no stop";
  } catch (const FatalStop& stop) {
    EXPECT_STREQ(stop.what(), c.message);
    EXPECT_EQ(stop.line, c.line);
    EXPECT_EQ(stop.fileLine, 2);
  }
  EXPECT_EQ(bench.definitions(), std::vector<long>{10}) << "the stopped line defines nothing";
}

INSTANTIATE_TEST_SUITE_P(Lines, FatalStops, ::testing::ValuesIn(kStopCases));

// The whole analysis loop over several lines, observing each flush.
struct Flush {
  bool final;
  std::vector<long> definitions;
  Names names;
  // Runs parallel to names: for "10 PRINT X" followed by "20 GOTO 10" the names PRINT, X and GOTO
  // go with 10, 10 and 20.
  std::vector<long> nameStatements;
  bool typeDeclarationSeen;
};

// Member order matters: run holds references to bench and reader, so both must be constructed
// before it. The writer captures this, so a fixture must stay where it was built; in a copy, run
// would still refer to the old object. flushes may come last because the writer touches it only
// when called, after construction is complete.
struct LoopFixture {
  explicit LoopFixture(std::vector<std::string> lines, bool unnumbered = false, long f10AtLook = 0)
      : bench(2, f10AtLook),
        reader(std::move(lines)),
        run{bench.observer,
            reader,
            bench.store,
            bench.words,
            bench.types,
            unnumbered,
            [this](bool final) {
              // Copies everything out, because the start of the next batch clears the store and
              // the type-declaration flag. The store is not cleared here, so the loop tests also
              // show that analyseSource does this itself.
              flushes.push_back({final, bench.definitions(), bench.names(), statements(),
                                 bench.types.typeDeclarationSeen});
            }} {}

  std::vector<long> statements() const {
    std::vector<long> out;
    // Entries are counted from 1, so the loop includes the count itself and leaves slot 0 out.
    for (int i = 1; i <= bench.store.nameReferenceCount; ++i)
      out.push_back(unbiased(bench.store.nameReferences[static_cast<size_t>(i)].statement));
    return out;
  }

  AnalysisFixture bench;
  LineReader reader;
  AnalysisRun run;
  std::vector<Flush> flushes;
};

// A line of n references "10 ON X GOTO 1,1,...", enough to fill a batch.
std::string longGotoLine(long statement, int n) {
  // The text already holds one reference, so the loop adds n - 1 more: n = 3 gives "GOTO 1,1,1".
  // The line has only three names, which makes the reference table the one that fills up.
  std::string line = std::to_string(statement) + " ON X GOTO 1";
  for (int i = 1; i < n; ++i) line += ",1";
  return line;
}

TEST(AnalysisLoop, ShortProgramIsOneFinalFlush) {
  LoopFixture loop({"10 PRINT X", "20 GOTO 10"});
  analyseSource(loop.run);
  ASSERT_EQ(loop.flushes.size(), 1u);
  EXPECT_TRUE(loop.flushes[0].final);
  EXPECT_EQ(loop.flushes[0].definitions, (std::vector<long>{10, 20}));
  EXPECT_EQ(loop.flushes[0].names, (Names{"PRINT ", "X ", "GOTO"}));
  EXPECT_EQ(loop.flushes[0].nameStatements, (std::vector<long>{10, 10, 20}));
  EXPECT_EQ(loop.reader.linesRead(), 2u);
}

// The writer is called once even when there is nothing to write, so it has to accept an empty
// store.
TEST(AnalysisLoop, EmptySourceIsOneEmptyFinalFlush) {
  LoopFixture loop({});
  analyseSource(loop.run);
  ASSERT_EQ(loop.flushes.size(), 1u);
  EXPECT_TRUE(loop.flushes[0].final);
  EXPECT_TRUE(loop.flushes[0].definitions.empty());
}

TEST(AnalysisLoop, NumberOnlyLinesGiveACompleteRun) {
  LoopFixture loop({"10", "20"});
  analyseSource(loop.run);
  ASSERT_EQ(loop.flushes.size(), 1u);
  EXPECT_EQ(loop.flushes[0].definitions, (std::vector<long>{10, 20}));
  EXPECT_FALSE(loop.bench.observer.statementDiagnosticTold());
}

TEST(AnalysisLoop, FullStoreFlushesAtTheLineEndAndStartsABatch) {
  LoopFixture loop({"5 DEFINT I:LINE (1,1),B", longGotoLine(10, 2500), "20 PRINT B", "30 END"});
  analyseSource(loop.run);
  ASSERT_EQ(loop.flushes.size(), 2u);
  EXPECT_FALSE(loop.flushes[0].final);
  EXPECT_EQ(loop.flushes[0].definitions, (std::vector<long>{5, 10}));
  EXPECT_TRUE(loop.flushes[0].typeDeclarationSeen);
  EXPECT_TRUE(loop.flushes[1].final);
  EXPECT_EQ(loop.flushes[1].definitions, (std::vector<long>{20, 30}));
  EXPECT_EQ(loop.flushes[1].names, (Names{"PRINT ", "B ", "END "}));
  EXPECT_FALSE(loop.flushes[1].typeDeclarationSeen);
  // The letter types live for the whole run.
  EXPECT_EQ(loop.bench.types.letterTypes['I' - 'A'], 1);
}

// 2500 references still fit in one batch, as the test above shows, but 2600 do not.
// recordReference asks for room before it stores, so the flush comes in the middle of the line.
// The remainder goes out with the final flush, and no third flush comes between them.
TEST(AnalysisLoop, NoFlushAfterTheLastLineEvenWhenFull) {
  LoopFixture loop({longGotoLine(10, 2600)});
  analyseSource(loop.run);
  ASSERT_EQ(loop.flushes.size(), 2u);  // one inside the line at the capacity
  EXPECT_FALSE(loop.flushes[0].final);
  EXPECT_TRUE(loop.flushes[1].final);
}

// PRINT X comes before any number and so belongs to statement 0, which is defined for it. B=2 is
// added to statement 10 without a second definition, and the empty and blank lines add nothing.
// The small letters come out as capitals here, while the table row "10 print x" expects no names
// at all.
TEST(AnalysisLoop, UnnumberedLinesWithTheNOptionContinueTheStatement) {
  LoopFixture loop({"PRINT X", "10 A=1", "B=2", "", "   ", "20 print c", "d"}, true);
  analyseSource(loop.run);
  ASSERT_EQ(loop.flushes.size(), 1u);
  EXPECT_EQ(loop.flushes[0].definitions, (std::vector<long>{0, 10, 20}));
  EXPECT_EQ(loop.flushes[0].names, (Names{"PRINT ", "X ", "A ", "B ", "PRINT ", "C ", "D "}));
  EXPECT_EQ(loop.flushes[0].nameStatements, (std::vector<long>{0, 0, 10, 10, 20, 20, 20}));
}

// Unlike a blank line further down, one that opens the program does leave a definition, because
// there is no earlier statement to continue.
TEST(AnalysisLoop, BlankFirstLineWithTheNOptionDefinesStatementZero) {
  LoopFixture loop({"", "10 END"}, true);
  analyseSource(loop.run);
  ASSERT_EQ(loop.flushes.size(), 1u);
  EXPECT_EQ(loop.flushes[0].definitions, (std::vector<long>{0, 10}));
}

TEST(AnalysisLoop, UnnumberedFirstLineOfANewBatchIsStatementZero) {
  LoopFixture loop({longGotoLine(10, 2500), "X=1", "20 END"}, true);
  analyseSource(loop.run);
  ASSERT_EQ(loop.flushes.size(), 2u);
  EXPECT_EQ(loop.flushes[1].definitions, (std::vector<long>{0, 20}));
  EXPECT_EQ(loop.flushes[1].nameStatements, (std::vector<long>{0, 20}));
}

TEST(AnalysisLoop, DiagnosticsInAContinuationNameItsStatementAndFileLine) {
  LoopFixture loop({"10 A=1", "RUN"}, true);
  analyseSource(loop.run);
  EXPECT_EQ(loop.bench.messages(), (Messages{caution(10, "RUN ")}));
  ASSERT_EQ(loop.bench.observer.diagnostics.size(), 1u);
  EXPECT_EQ(loop.bench.observer.diagnostics[0].statement, 10);
  EXPECT_EQ(loop.bench.observer.diagnostics[0].fileLine, 2);
  EXPECT_EQ(loop.bench.observer.diagnostics[0].kind, DiagnosticKind::CommandCaution);
}

TEST(AnalysisLoop, TrailingEmptyLineStopsWithoutTheNOption) {
  LoopFixture loop({"10 END", ""}, false);
  try {
    analyseSource(loop.run);
    FAIL() << "no stop";
  } catch (const FatalStop& stop) {
    EXPECT_STREQ(stop.what(), "DIRECT STATEMENT IN FILE");
    EXPECT_EQ(stop.fileLine, 2);
  }
  EXPECT_TRUE(loop.flushes.empty());
}

// Two lines need three reads, the last of which finds the end, and each line is told once: 3 + 2 =
// 5 looks, or 2n + 1 for n lines.
TEST(AnalysisLoop, EveryLineIsToldWithItsFileLineBeforeItsCheckpoint) {
  LoopFixture loop({"10 A=1", "20 B=2"});
  analyseSource(loop.run);
  EXPECT_EQ(loop.bench.observer.lines, (Names{"10 A=1", "20 B=2"}));
  EXPECT_EQ(loop.bench.observer.lineNumbers, (std::vector<long>{1, 2}));
  // A look after each read (the last finds the end) and after each line told.
  EXPECT_EQ(loop.bench.observer.checkpoints, 5);
}

// The last argument makes F10 take effect at the second look, which falls within the first line.
// The exception passes through analyseSource, so not even the final flush happens and the rest of
// the source stays unread.
TEST(AnalysisLoop, F10DuringProcessingAbandonsTheRun) {
  LoopFixture loop({"10 A=1", "20 B=2", "30 C=3"}, false, 2);
  EXPECT_THROW(analyseSource(loop.run), TrapFired);
  EXPECT_TRUE(loop.flushes.empty());
  EXPECT_LT(loop.reader.linesRead(), 3u);
}

// Lines too long for the store are flushed inside the line: every name
// and reference still reaches a batch, none is lost or put in slot 0.
TEST(AnalysisLoop, LineThatOverfillsTheNameTableIsFlushedInside) {
  // Builds 1500 different names, V0 to V1499, each in a statement of its own, against a name table
  // of 1009 slots. needsFlushInsideLine asks for a flush at 1000 names at the latest, so the line
  // cannot stay in one batch.
  std::string line = "10 ";
  for (int i = 0; i < 1500; ++i) line += "V" + std::to_string(i) + "=0:";
  LoopFixture loop({line, "20 END"});
  analyseSource(loop.run);
  ASSERT_EQ(loop.flushes.size(), 2u);
  EXPECT_FALSE(loop.flushes[0].final);
  EXPECT_EQ(loop.flushes[1].definitions, (std::vector<long>{20}));
  size_t names = 0;
  for (const auto& f : loop.flushes) {
    names += f.names.size();
    for (const auto& n : f.names) EXPECT_FALSE(n.empty());
  }
  // 1500 names from the long line plus END. A higher sum would mean that names already flushed
  // were still in the store at the next flush.
  EXPECT_EQ(names, 1501u);
  EXPECT_EQ(loop.flushes.back().names.back(), "END ");
}

TEST(AnalysisLoop, LineThatOverfillsTheReferenceTableIsFlushedInside) {
  LoopFixture loop({longGotoLine(10, 6000)});
  size_t references = 0;
  // Replaces the fixture's writer, so flushes stays empty in this test. Adding up the batches
  // gives exactly 6000 only if the store is emptied between flushes and the reference that
  // triggers a flush is stored afterwards.
  loop.run.flushBatch = [&](bool) { references += loop.bench.references().size(); };
  analyseSource(loop.run);
  EXPECT_EQ(references, 6000u);
}

// Z stands more than 400 columns into the line, so it is found only if no fixed line length cuts
// the text.
TEST(AnalysisLoop, LongLinesAreAnalysedWhole) {
  std::string line = "10 A=1" + std::string(400, ' ') + ":Z=2";
  LoopFixture loop({line, "20 END"});
  analyseSource(loop.run);
  ASSERT_EQ(loop.flushes.size(), 1u);
  EXPECT_EQ(loop.flushes[0].names, (Names{"A ", "Z ", "END "}));
  EXPECT_EQ(loop.flushes[0].definitions, (std::vector<long>{10, 20}));
}

// The text handed to the observer ends in one blank, which messages() does not show; hence the
// blank added to each expected text here and not in the table rows.
TEST(Diagnostics, EachIsToldOnceWithItsKindStatementAndLine) {
  AnalysisFixture bench;
  bench.analyse({"10 RUN", "20 RUN", "30 RUN", "40 RUN", "50 DIM A"});
  using D = test::RecordedDiagnostic;
  const auto C = DiagnosticKind::CommandCaution;
  EXPECT_EQ(bench.observer.diagnostics,
            (std::vector<D>{{C, caution(10, "RUN ") + " ", 10, 1},
                            {C, caution(20, "RUN ") + " ", 20, 2},
                            {C, caution(30, "RUN ") + " ", 30, 3},
                            {C, caution(40, "RUN ") + " ", 40, 4},
                            {DiagnosticKind::SyntaxError, syntax(50) + " ", 50, 5}}));
  EXPECT_TRUE(bench.observer.statementDiagnosticTold());
}

// The message for an unclosed literal quotes the literal and gives no statement number, although
// the recorded diagnostic still carries the statement. It therefore does not count as a statement
// diagnostic. CHAIN "X" adds a syntax error of its own, so the first pair gives three messages and
// the pair with WIDTH only two.
TEST(Diagnostics, AnIncompleteLiteralAloneIsNoStatementDiagnostic) {
  AnalysisFixture bench;
  bench.analyse({"10 OPEN \"ABC", "20 CHAIN \"X"});
  EXPECT_EQ(bench.messages().size(), 3u);  // two literals and CHAIN's missing program
  AnalysisFixture literalOnly;
  literalOnly.analyse({"10 OPEN \"ABC", "20 WIDTH \"X"});
  EXPECT_EQ(literalOnly.messages(), (Messages{"INCOMPLETE CHARACTER STRING IN STATEMENT \"ABC",
                                              "INCOMPLETE CHARACTER STRING IN STATEMENT \"X"}));
  EXPECT_EQ(literalOnly.observer.diagnostics[1].kind, DiagnosticKind::IncompleteString);
  EXPECT_EQ(literalOnly.observer.diagnostics[1].statement, 20);
  EXPECT_FALSE(literalOnly.observer.statementDiagnosticTold());
}

// Every program of the corpus is analysed to its end, or to an expected
// fatal stop, with and without the N option, in batches.
struct CorpusOutcome {
  // Set only by the final flush, so it stays false when a run ends in a FatalStop.
  bool completed = false;
  int flushes = 0;
};

// Reads the program through a memory disk, so the bytes are split into lines by a disk reader
// instead of being handed over as ready-made strings. Only FatalStop is caught, since a line
// without a valid number is an accepted outcome; another exception leaves this function and fails
// the test.
CorpusOutcome analyseCorpusFile(const std::string& bytes, bool unnumbered) {
  MemoryDisk disk;
  disk.setFile("PROG.BAS", bytes);
  auto reader = disk.openText("PROG.BAS");
  AnalysisFixture bench(2);
  CorpusOutcome outcome;
  AnalysisRun run{
      bench.observer, *reader, bench.store, bench.words, bench.types, unnumbered, [&](bool final) {
        ++outcome.flushes;
        if (final) outcome.completed = true;
        bench.store.clear();
      }};
  try {
    analyseSource(run);
  } catch (const FatalStop&) {
    // A line without a valid statement number.
  }
  return outcome;
}

TEST(Corpus, EveryProgramIsAnalysedWithoutCrashOrHang) {
  std::filesystem::path dir = KORVA_CORPUS_DIR;
  // A folder that does not exist skips the test, while one that exists but holds no programs fails
  // at the count further down.
  if (!std::filesystem::is_directory(dir))
    GTEST_SKIP() << "corpus folder " << dir << " is not there; nothing to analyse";
  int programs = 0;
  int stoppedWithoutN = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // The comparison includes the dot and is case-sensitive, so a file ending in ".bas" is passed
    // over.
    if (entry.path().extension() != ".BAS") continue;
    // Binary mode keeps the bytes as they are on disk; text mode could translate line ends on some
    // platforms before the reader sees them.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ++programs;
    CorpusOutcome plain = analyseCorpusFile(bytes.str(), false);
    CorpusOutcome withN = analyseCorpusFile(bytes.str(), true);
    if (!plain.completed) ++stoppedWithoutN;
    // With the N option only a number of 65530 or more could stop a run.
    EXPECT_TRUE(withN.completed) << entry.path() << " stops even with the N option";
    EXPECT_GE(withN.flushes, 1) << entry.path();
  }
  EXPECT_GT(programs, 0);
  // The programs with unnumbered lines (blank lines, split statements)
  // stop without the N option; most programs do not.
  EXPECT_LT(stoppedWithoutN, programs / 2);
}

}  // namespace
}  // namespace korva
