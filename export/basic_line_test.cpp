/*
 * Checks the line questions with tables of short BASIC lines, each printed when its expectation
 * fails. The cases centre on what a plain text search would get wrong: keywords inside strings,
 * remarks or longer names, and keywords written without blanks around them.
 */
#include "export/basic_line.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

struct EndCase {
  const char* line;
  bool unconditional;
};

// ON K GOTO and GOSUB are false because the statement does not begin with one of the ending words.
// In "10 PRINT:REM:GOTO 5" the remark swallows the colon and the GOTO, which leaves PRINT as the
// last statement.
TEST(BasicLine, WhichLinesNeverGoOnToTheNext) {
  const EndCase cases[] = {
      {"10 GOTO 100", true},
      {"10 goto 100", true},
      {"10 PRINT A:GOTO 100", true},
      {"10 RETURN", true},
      {"10 END", true},
      {"10 STOP", true},
      {"10 SYSTEM", true},
      {"10 RUN", true},
      {"10 CHAIN \"NEXT.BAS\"", true},
      {"10 GOTO 100 ' back to the top", true},
      {"10 GOTO 100: REM back", true},
      {"10 GOTO 100:", true},
      {"10 IF A THEN 100", false},
      {"10 IF A THEN PRINT:GOTO 100", false},
      {"10 IF A THEN 100 ELSE END", false},
      {"10 ON K GOTO 100,200", false},
      {"10 GOSUB 100", false},
      {"10 PRINT \"GOTO\"", false},
      {"10 PRINT \"A:GOTO 5\"", false},
      {"10 PRINT A ' GOTO 5", false},
      {"10 REM GOTO 5", false},
      {"10 PRINT:REM:GOTO 5", false},
      {"10 PRINT \"IF\":GOTO 5", true},
      {"10 DIF=1:GOTO 5", true},
      {"", false},
  };
  for (const EndCase& c : cases) {
    EXPECT_EQ(endsUnconditionally(c.line), c.unconditional) << c.line;
  }
}

struct PlaceCase {
  const char* line;
  long column;
  bool afterIf;
};

// Columns are 1-based: 19 in the first line is the start of the target 100. The second line has
// its IF after column 9, so that IF must not count.
TEST(BasicLine, PlacesAfterAnIf) {
  const PlaceCase cases[] = {
      {"10 IF A THEN GOTO 100", 19, true},     {"10 GOTO 100:IF A THEN 5", 9, false},
      {"10 PRINT \"IF\":GOTO 100", 20, false}, {"10 IFA>1GOTO100", 13, true},
      {"10 DIF=1:GOTO 100", 15, false},        {"10 REM IF:GOTO 100", 15, false},
  };
  for (const PlaceCase& c : cases) {
    EXPECT_EQ(standsAfterIf(c.line, c.column), c.afterIf) << c.line;
  }
}

// An empty statement neither counts as code nor hides code after it: "10 :A=1" holds some, "10 :
// : REM" does not.
TEST(BasicLine, LinesThatHoldCode) {
  for (const char* line : {"10 PRINT", "10 A=1:REM X", "PRINT", "10 :A=1"}) {
    EXPECT_TRUE(holdsCode(line)) << line;
  }
  for (const char* line : {"", "   ", "10", "10 REM GOTO 5", "10 ' GOTO 5", "10 :  : REM"}) {
    EXPECT_FALSE(holdsCode(line)) << line;
  }
}

TEST(BasicLine, DefinitionsOfFunctionsAndArrays) {
  EXPECT_TRUE(followsDef("10 DEF FNA(X)=X*2", 8));
  EXPECT_TRUE(followsDef("10 def fnA(X)=X*2", 8));
  EXPECT_TRUE(followsDef("10 DEFFNA(X)=X*2", 7));
  EXPECT_FALSE(followsDef("10 Y=FNA(3)", 6));
  // The letter N before DEF makes it the tail of a longer word.
  EXPECT_FALSE(followsDef("10 UNDEF FNA", 10));

  EXPECT_TRUE(inDimStatement("10 DIM A(10)", 8));
  // A comma does not end the statement, so the second array still belongs to the DIM.
  EXPECT_TRUE(inDimStatement("10 DIM A(10), B(5)", 15));
  EXPECT_TRUE(inDimStatement("10 PRINT:DIM B(5)", 14));
  EXPECT_FALSE(inDimStatement("10 DIM A(10):B(1)=2", 14));
  EXPECT_FALSE(inDimStatement("10 A(1)=2", 4));
  // The colon inside the string must not start a statement, or DIM would seem to open it.
  EXPECT_FALSE(inDimStatement("10 PRINT \"X:DIM\";A(1)", 18));
}

}  // namespace
}  // namespace korva
