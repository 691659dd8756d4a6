/*
 * Runs the scanner over short BASIC lines and checks the word it delivers, the flags it sets and
 * the position it leaves. Tables of cases feed nextWord, nextItem and peekWord, while nextDigits
 * is called repeatedly on one line to show how it moves along. Positions count from 1, so an
 * expected position one past the line's length means the whole line was used. Expected words
 * include the blank that fills them to even length; digit runs get none.
 */
#include "engine/analysis/scanner.h"

#include <gtest/gtest.h>

#include "engine/analysis/analysis_test_support.h"

namespace korva {
namespace {

struct ScanCase {
  const char* line;
  long start;
  const char* word;  // delivered, with fill
  long position;     // left on
  bool paren, endOfStatement, endOfLine;
};

// GoogleTest finds this through argument-dependent lookup and prints the source line for a case
// instead of the raw bytes of the struct.
void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << "'" << c.line << "'";
}

// One call of nextWord from a start position.
const ScanCase kNextWord[] = {
    {"A", 1, "A ", 2, false, false, true},
    {"AB", 1, "AB", 3, false, false, true},
    {"X1$", 1, "X1$ ", 4, false, false, false},  // a suffix ends the word, not the line
    {"PRINT", 1, "PRINT ", 6, false, false, true},
    {"A$ (3)", 1, "A$", 5, true, false, false},
    {"A  B", 1, "A ", 4, false, false, false},
    {"PRINT\"X\"", 1, "PRINT ", 6, false, false, false},
    {"X:Y", 1, "X ", 3, false, true, false},
    {"X'REM", 1, "X ", 2, false, false, true},
    {"1.5E3+Y", 1, "Y ", 8, false, false, true},
    {"1D2", 1, "", 4, false, false, true},
    {"E1", 1, "E1", 3, false, false, true},
    {".E", 1, "", 3, false, false, true},
    {"&HFF AND", 1, "AND ", 9, false, false, true},
    {"&HFFAND B", 1, "B ", 10, false, false, true},
    {"\"A:B\" C", 1, "C ", 8, false, false, true},
    {"\"A:B", 1, "", 1, false, false, true},
    {"  :X", 1, "", 4, false, true, false},
    {"print x", 1, "", 8, false, false, true},
    {"A.B.C=1", 1, "A.B.C ", 6, false, false, false},
    {"A%B", 1, "A%", 3, false, false, false},
    {"A&H1", 1, "A ", 2, false, false, false},
    {"", 1, "", 1, false, false, true},
    {"X", 5, "", 5, false, false, true},
};

class NextWord : public ::testing::TestWithParam<ScanCase> {};

// In "A$ (3)" the "$" joins the word, the blank is passed and the "(" is taken, so position ends
// at 5, on the 3.
TEST_P(NextWord, DeliversTheWordAndFlags) {
  const ScanCase& c = GetParam();
  AnalysisState s;
  s.line = c.line;
  s.position = c.start;
  // The flags start true and the word stale, so a pass shows that nextWord resets them itself.
  s.endOfLine = s.endOfStatement = s.parenFollows = true;
  s.word = "OLD";
  nextWord(s);
  EXPECT_EQ(s.word, c.word);
  EXPECT_EQ(s.position, c.position);
  EXPECT_EQ(s.parenFollows, c.paren);
  EXPECT_EQ(s.endOfStatement, c.endOfStatement);
  EXPECT_EQ(s.endOfLine, c.endOfLine);
}

INSTANTIATE_TEST_SUITE_P(Scanner, NextWord, ::testing::ValuesIn(kNextWord));

struct ItemCase {
  const char* line;
  const char* word;
  bool endOfLine;
  const char* message;
};

// The fill blank comes after the closing quote: "abc" is 5 characters with its quotes and is
// delivered as 6. In &H"X" the quote right after the constant is passed over alone, so X is read
// as an ordinary word.
const ItemCase kNextItem[] = {
    {"\"ab c\"", "\"ab c\"", false, ""},
    {"\"abc\"", "\"abc\" ", false, ""},
    {"\"\"", "\"\"", false, ""},
    {"  \"a:'b\"", "\"a:'b\"", false, ""},
    {"\"ABC", "", true, "INCOMPLETE CHARACTER STRING IN STATEMENT \"ABC"},
    {"#1, F$", "F$", false, ""},
    {"&H\"X\"", "X ", false, ""},
    {"12, AS", "AS", true, ""},
};

TEST(NextItem, DeliversLiteralsAsWords) {
  for (const auto& c : kNextItem) {
    // A new fixture for each case keeps messages[0] from being a report on an earlier line.
    test::AnalysisFixture bench;
    bench.state.line = c.line;
    bench.state.position = 1;
    nextItem(bench.state, bench.diagnostics);
    EXPECT_EQ(bench.state.word, c.word) << c.line;
    EXPECT_EQ(bench.state.endOfLine, c.endOfLine) << c.line;
    auto messages = bench.messages();
    EXPECT_EQ(messages.empty() ? "" : messages[0], c.message) << c.line;
    EXPECT_FALSE(bench.observer.statementDiagnosticTold());
  }
}

TEST(PeekWord, FormsThePhraseWithoutMoving) {
  struct Case {
    const char* word;
    const char* rest;
    const char* phrase;
    long end;
  };
  // A "#" takes the place of the fill blank in "PRINT ", but "LINE INPUT" has none to give up, so
  // "# " is appended.
  const Case cases[] = {
      {"PRINT ", " #1", "PRINT#", 3},
      {"LINE INPUT", " #1", "LINE INPUT# ", 3},
      {"KEY ", " OFF", "KEY OFF ", 5},
      {"ON", " ERROR", "ON ERROR", 7},
      {"DEF ", "FNA(X)", "DEF FNA ", 4},
      {"PRINT ", " USING", "PRINT USING ", 7},
      {"LINE", " INPUT#1", "LINE INPUT# ", 8},
      {"KEY ", "(1)", "", 0},
      {"PRINT ", "", "", 0},
  };
  for (const auto& c : cases) {
    AnalysisState s;
    s.line = c.rest;
    s.word = c.word;
    s.position = 1;
    EXPECT_EQ(peekWord(s), c.phrase) << c.word << c.rest;
    // Without a following word peekWord leaves phraseEnd unset, so there is nothing to compare.
    if (*c.phrase) {
      EXPECT_EQ(s.phraseEnd, c.end) << c.word << c.rest;
    }
    EXPECT_EQ(s.position, 1);
    EXPECT_EQ(s.word, c.word);
  }
}

TEST(NextDigits, SkipsBlanksAndCommasAndAfterErlComparisons) {
  AnalysisState s;
  s.line = " 100, 200,,300 X";
  s.position = 1;
  std::vector<std::string> runs;
  for (;;) {
    nextDigits(s);
    if (s.word.empty()) break;
    runs.push_back(s.word);
  }
  EXPECT_EQ(runs, (std::vector<std::string>{"100", "200", "300"}));
  // The last call finds no digits but still passes the blank at 15 and stops on the X.
  EXPECT_EQ(s.position, 16);

  s.line = " <> 100";
  s.position = 1;
  // nextDigits looks for ERL before it clears the word, and only then passes comparison signs.
  s.word = "ERL ";
  nextDigits(s);
  EXPECT_EQ(s.word, "100");

  s.line = " <> 100";
  s.position = 1;
  s.word = "GOTO";
  nextDigits(s);
  EXPECT_EQ(s.word, "");
  EXPECT_EQ(s.position, 2);
}

TEST(EvenFill, AppendsOneBlankToOddTexts) {
  for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"", ""}, {"A", "A "}, {"AB", "AB"}, {"ABC", "ABC "}}) {
    evenFill(in);
    EXPECT_EQ(in, out);
  }
}

}  // namespace
}  // namespace korva
