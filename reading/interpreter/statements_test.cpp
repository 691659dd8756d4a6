/*
 * Checks how a program line is split into statements and which line numbers it refers to. A line
 * goes through readLine, which gives its pieces, and then through readStatements, which takes
 * those pieces together with the same text. Two helpers flatten the result into short strings, so
 * that a table of cases can compare a whole line at once. The other tests look at the indexes that
 * link an IF with its ELSE, and run the reusable readers over a mixed program to compare them with
 * the functions that read one line alone.
 */
#include "reading/interpreter/statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva {
namespace {

// "KEYWORD" for each statement ("=" for an assignment or an empty one), a
// "+" before a statement in a THEN branch and "-" in an ELSE branch.
std::vector<std::string> shape(const std::string& line) {
  const LineReading reading = readLine(line);
  const LineStatements ls = readStatements(reading, line);
  std::vector<std::string> out;
  for (const auto& s : ls.statements) {
    // A zero keyword stands for an assignment and for an empty statement, so the two look alike
    // here: the line "10" gives the single word "=".
    std::string word = s.keyword ? std::string(tokenText(s.keyword)) : "=";
    // The mark tells the branch but not the IF it belongs to, so both ELSE of a nested IF come out
    // as "-ELSE"; IfKnowsItsElse checks the owners by index.
    if (s.owner != kNoStatement) word = (s.inElse ? "-" : "+") + word;
    out.push_back(word);
  }
  return out;
}

// "kind:target@column" of each line-number operand.
std::vector<std::string> operands(const std::string& line) {
  const LineReading reading = readLine(line);
  const LineStatements ls = readStatements(reading, line);
  std::vector<std::string> out;
  for (const auto& o : ls.operands) {
    // A flag out of the ordinary adds a suffix, so a plain "goto:100@9" also checks that off is
    // false and stored is true.
    out.push_back(std::string(lineRefKindName(o.kind)) + ":" + std::to_string(o.target) + "@" +
                  std::to_string(o.column) + (o.off ? " off" : "") + (o.stored ? "" : " const"));
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST(Statements, SplitAtColonsThenAndElse) {
  struct Case {
    const char* line;
    Strings shape;
  };
  // A bare number after THEN makes no statement, but after ELSE it leaves an empty one: "ELSE 200"
  // gives "-ELSE" and "-=". A colon does not end the branch, so X=1 after "THEN 100:" still has
  // its "+". ENDPTR, RUNSW% and STOPBITS$ begin with END, RUN and STOP and must stay names.
  const Case cases[] = {
      {"10 PRINT A: X=1", {"PRINT", "="}},
      {"10 IF A THEN PRINT: X=1 ELSE GOTO 20", {"IF", "+PRINT", "+=", "-ELSE", "-GOTO"}},
      {"10 IF A THEN 100: X=1", {"IF", "+="}},
      {"10 IF A GOTO 100 ELSE 200", {"IF", "+GOTO", "-ELSE", "-="}},
      {"10 IF A THEN IF B THEN X ELSE Y ELSE Z", {"IF", "+IF", "+=", "-ELSE", "-=", "-ELSE", "-="}},
      {"10 PRINT 'remark: not a statement", {"PRINT", "'"}},
      {"10 REM A: B", {"REM"}},
      {"10 DATA 1,2: PRINT", {"DATA", "PRINT"}},
      {"10", {"="}},
      {"10 ENDPTR=1: RUNSW%=0: STOPBITS$=\"1\"", {"=", "=", "="}},
  };
  for (const auto& c : cases) EXPECT_EQ(shape(c.line), c.shape) << c.line;
}

TEST(Statements, LineNumberOperandsWithTheirKinds) {
  struct Case {
    const char* line;
    Strings operands;
  };
  // Columns count from 1: in "10 GOTO 100" the target is at 9. GOTO100 is a name, since a digit
  // goes on the word, and so has no operand. The number after CHAIN is read as a constant, while
  // DELETE turns line numbers on and the minus keeps them on, so both ends of 50000-51570 are
  // stored as references.
  const Case cases[] = {
      {"10 GOTO 100", {"goto:100@9"}},
      {"10 goto 100", {"goto:100@9"}},
      {"10 GOSUB 100: RETURN 20", {"gosub:100@10", "return:20@22"}},
      {"10 IF A THEN 100ELSE 200", {"then:100@14", "else:200@22"}},
      {"10 ON X GOTO 10,20", {"on-goto:10@14", "on-goto:20@17"}},
      {"10 ON X GOSUB 10,20", {"on-gosub:10@15", "on-gosub:20@18"}},
      {"10 ON ERROR GOTO 0", {"on-error-goto:0@18 off"}},
      {"10 ON ERROR GOTO 500", {"on-error-goto:500@18"}},
      {"10 ON KEY(1) GOSUB 0", {"on-event-gosub:0@20 off"}},
      {"10 ON TIMER(5) GOSUB 300", {"on-event-gosub:300@22"}},
      {"10 RESUME 0", {"resume:0@11 off"}},
      {"10 RESUME 40", {"resume:40@11"}},
      {"10 RESTORE 900: RUN 20", {"restore:900@12", "run:20@21"}},
      {"10 CHAIN MERGE \"X\",10120,ALL,DELETE 50000-51570",
       {"chain-merge:10120@20 const", "chain-delete:50000@37", "chain-delete:51570@43"}},
      {"10 CHAIN \"X\",300", {"chain:300@14 const"}},
      {"10 PRINT \"GOTO 100\"", {}},
      {"10 REM GOTO 100", {}},
      {"10 DATA GOTO 100", {}},
      {"10 GOTO100", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(operands(c.line), c.operands) << c.line;
}

TEST(Statements, IfKnowsItsElse) {
  const std::string line = "10 IF A THEN IF B THEN X ELSE Y ELSE Z";
  const LineReading reading = readLine(line);
  const LineStatements ls = readStatements(reading, line);
  // ends the test on a wrong count, because the checks below index up to statement 6.
  ASSERT_EQ(ls.statements.size(), 7u);
  // The statements are 0 IF A, 1 IF B, 2 X, 3 ELSE, 4 Y, 5 ELSE and 6 Z, so the first ELSE pairs
  // with the inner IF and the second with the outer one.
  EXPECT_EQ(ls.statements[0].elseStatement, 5u);
  EXPECT_EQ(ls.statements[1].elseStatement, 3u);
  EXPECT_EQ(ls.statements[4].owner, 1u);
  EXPECT_EQ(ls.statements[6].owner, 0u);
}

// The readers a program's lines go through one after another keep room,
// and nothing else, from one line to the next: each line reads as it reads
// alone, after a line of more statements, an open IF, a line number or DATA.
TEST(Statements, ReadersOfLineAfterLineReadEachLineAsAlone) {
  const std::vector<std::string> lines = {
      "10 IF A THEN IF B THEN 20 ELSE 30",
      "PRINT X",
      "20 ON K GOTO 100,200,300,400,500:A=1:B=2:C=3:D=4",
      "30 ELSE 40",
      "40 DATA 1,2,\"A:B\"",
      "  50    '",
      "",
      // More pieces and stored bytes than the room a line of its length gets.
      "55 PRINT " + std::string(60, ';') + "1#;1#;1#;1#;1#;1#;1#;1#;1#;1#;1#;1#",
      "60 FOR I=1 TO 9:NEXT I",
  };
  // These live outside the loop on purpose: made anew for each line, they would have nothing to
  // carry over and the test would prove nothing.
  LineReader lineReader;
  LineReader piecesOnly{StoredBytes::Dropped};
  StatementsReader statementsReader;
  for (const auto& line : lines) {
    const LineReading alone = readLine(line);
    const LineReading reading = lineReader.read(line);
    const LineReading withoutBytes = piecesOnly.read(line);
    EXPECT_TRUE(withoutBytes.stored.empty()) << line;
    EXPECT_EQ(withoutBytes.number, alone.number) << line;
    EXPECT_EQ(withoutBytes.pieces.size(), alone.pieces.size()) << line;
    EXPECT_EQ(reading.numbered, alone.numbered) << line;
    EXPECT_EQ(reading.number, alone.number) << line;
    EXPECT_EQ(reading.numberColumn, alone.numberColumn) << line;
    EXPECT_EQ(reading.numberLength, alone.numberLength) << line;
    EXPECT_EQ(reading.stored, alone.stored) << line;
    // The loop below indexes both lists by one counter, so unequal sizes must stop the test here.
    ASSERT_EQ(reading.pieces.size(), alone.pieces.size()) << line;
    for (size_t i = 0; i < alone.pieces.size(); ++i) {
      const Piece& a = reading.pieces[i];
      const Piece& b = alone.pieces[i];
      EXPECT_TRUE(a.kind == b.kind && a.token == b.token && a.sign == b.sign &&
                  a.column == b.column && a.length == b.length && a.value == b.value)
          << line << " piece " << i;
    }
    const LineStatements ls = statementsReader.read(reading, line);
    const LineStatements lsAlone = readStatements(alone, line);
    ASSERT_EQ(ls.statements.size(), lsAlone.statements.size()) << line;
    for (size_t i = 0; i < ls.statements.size(); ++i) {
      const Statement& a = ls.statements[i];
      const Statement& b = lsAlone.statements[i];
      // The owner, ELSE and operand indexes count within one line; a list not started afresh would
      // shift them.
      EXPECT_TRUE(a.keyword == b.keyword && a.firstPiece == b.firstPiece &&
                  a.pieceCount == b.pieceCount && a.column == b.column &&
                  a.firstOperand == b.firstOperand && a.operandCount == b.operandCount &&
                  a.owner == b.owner && a.inElse == b.inElse &&
                  a.elseStatement == b.elseStatement && a.isElse == b.isElse)
          << line << " statement " << i;
    }
    ASSERT_EQ(ls.operands.size(), lsAlone.operands.size()) << line;
    for (size_t i = 0; i < ls.operands.size(); ++i) {
      const LineOperand& a = ls.operands[i];
      const LineOperand& b = lsAlone.operands[i];
      EXPECT_TRUE(a.kind == b.kind && a.target == b.target && a.piece == b.piece &&
                  a.column == b.column && a.length == b.length && a.stored == b.stored &&
                  a.off == b.off)
          << line << " operand " << i;
    }
  }
}

}  // namespace
}  // namespace korva
