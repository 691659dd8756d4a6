/*
 * Checks the listing's layout and page arithmetic by calling its pure functions and comparing
 * whole printed lines, so a shift of one column fails. Source lines run through a table of named
 * cases, followed by tests of the indent steps and of odd input. The ELSE search and the blanked
 * copy it works on are then tested alone. The page tests set the counters of a ListingPage by hand
 * to reach the edge of a page without printing one.
 */
#include "report/program_listing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korva {
namespace {

using Lines = std::vector<std::string>;

// The initialisers go by position, numbered before plain, so a change in the field order of
// ListingLayout would swap the forms without a compile error.
constexpr ListingLayout kFormatted{false, false};
constexpr ListingLayout kNumbered{true, false};
constexpr ListingLayout kPlain{false, true};

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// ---------------------------------------------------------------------------
// One source line against its printed lines.

struct LineCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters and digits.
  const char* name;
  std::string line;
  ListingLayout layout;
  // Shows in the output only with kNumbered; the other layouts ignore it.
  long runningLineNumber;
  Lines printed;
};

// The text has no blanks, so no cut turns an end into "_", and neighbouring letters differ, so a
// cut one place off shows up.
std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}

// An ELSE break falls after the blank or colon before the word. A blank there ends the printed
// piece and shows as "_", while a colon prints as itself. The ELSE piece then starts at column 12,
// which is 7 + 5, hence blanks(11).
std::vector<LineCase> lineCases() {
  // Makes a line of 100 characters whose text starts at position 4. The first piece ends at 4 - 7
  // + 79 = 76, so it holds 73 letters, and the other 24 follow at column 7.
  const std::string text97 = letters(97);
  const std::string line160 = "10 " + std::string(157, 'X');
  // A number too wide for its field is printed whole behind "%". With 10000 the number columns
  // take 6 + 1 + 5 = 12 characters, which passes column 12, so they end their line and the text
  // starts on the next. In "10  ELSE X" the text starts at position 5 but the break lies at 4, so
  // the first piece has length 0 and only the number columns and their padding are printed.
  return {
      {"ElseBreaksOntoItsOwnLine",
       "10 IF A THEN 20 ELSE 30",
       kFormatted,
       1,
       {"   10 IF A THEN 20_", blanks(11) + "ELSE 30"}},
      {"ColonElseKeepsTheColonWithoutMark",
       "10 IF X THEN B=1:ELSE C=1",
       kFormatted,
       1,
       {"   10 IF X THEN B=1:", blanks(11) + "ELSE C=1"}},
      {"ElseInsideLiteralDoesNotBreak",
       "10 PRINT \"X ELSE Y\"",
       kFormatted,
       1,
       {"   10 PRINT \"X ELSE Y\""}},
      {"ElseAfterLiteralStillBreaks",
       "10 IF A THEN PRINT \"B ELSE C\" ELSE 40",
       kFormatted,
       1,
       {"   10 IF A THEN PRINT \"B ELSE C\"_", blanks(11) + "ELSE 40"}},
      {"ApostropheInsideLiteralIsNoComment",
       "10 IF A THEN PRINT \"it's\" ELSE 40",
       kFormatted,
       1,
       {"   10 IF A THEN PRINT \"it's\"_", blanks(11) + "ELSE 40"}},
      {"ElseAfterRemDoesNotBreak",
       "10 REM IF A THEN 20 ELSE 30",
       kFormatted,
       1,
       {"   10 REM IF A THEN 20 ELSE 30"}},
      {"ElseAfterApostropheDoesNotBreak",
       "10 A=1 ' IF B ELSE C",
       kFormatted,
       1,
       {"   10 A=1 ' IF B ELSE C"}},
      {"ElseAfterApostropheAndQuoteDoesNotBreak",
       "10 A=1 ' say \"hi\" ELSE C",
       kFormatted,
       1,
       {"   10 A=1 ' say \"hi\" ELSE C"}},
      {"UnclosedLiteralHidesElseToTheEnd",
       "10 PRINT \"OPEN ELSE 20",
       kFormatted,
       1,
       {"   10 PRINT \"OPEN ELSE 20"}},
      {"WidthCutAtColumn79",
       "10 " + text97,
       kFormatted,
       1,
       {"   10 " + text97.substr(0, 73), blanks(6) + text97.substr(73)}},
      {"UnnumberedLineWithRunningNumber",
       "  PRINT X",
       kNumbered,
       3,
       {"   3 " + blanks(5) + " PRINT X"}},
      {"TrailingBlankShowsMark", "10 PRINT X ", kFormatted, 1, {"   10 PRINT X_"}},
      {"FiveDigitShortcutKeepsTheLine", "12345  PRINT  X", kFormatted, 1, {"12345  PRINT  X"}},
      {"FourDigitNumberIsLaidOut", "1000  PRINT  X", kFormatted, 1, {" 1000 PRINT  X"}},
      {"FiveDigitNumberWithElseIsLaidOut",
       "12345 IF A THEN 1 ELSE 2",
       kFormatted,
       1,
       {"12345 IF A THEN 1_", blanks(11) + "ELSE 2"}},
      {"NoShortcutWithRunningNumbers", "12345  PRINT", kNumbered, 7, {"   7 12345 PRINT"}},
      {"RunningNumberFitsUpTo9999", "10 PRINT X", kNumbered, 9999, {"9999    10 PRINT X"}},
      {"RunningNumberPast9999EndsTheLine",
       "10 PRINT X",
       kNumbered,
       10000,
       {"%10000    10", blanks(11) + "PRINT X"}},
      {"SixDigitStatementNumberEndsTheLine",
       "1234567 PRINT X",
       kFormatted,
       1,
       {"%1234567", blanks(6) + "PRINT X"}},
      {"PlainFormKeepsLongLine", line160, kPlain, 1, {line160}},
      {"PlainFormKeepsBlanks", "10   A  ", kPlain, 1, {"10   A  "}},
      {"EmptyLinePrintsSixBlanks", "", kFormatted, 1, {blanks(6)}},
      {"NumberJoinedToTextKeepsAllText", "10PRINT X", kFormatted, 1, {"   10 PRINT X"}},
      {"LeadingZerosAreDropped", "0010 PRINT X", kFormatted, 1, {"   10 PRINT X"}},
      {"StatementZeroIsANumber", "0 END", kFormatted, 1, {"    0 END"}},
      {"BlanksBeforeElseLeaveAnEmptyPiece",
       "10  ELSE X",
       kFormatted,
       1,
       {"   10 ", blanks(11) + "ELSE X"}},
  };
}

class FormatSourceLine : public testing::TestWithParam<LineCase> {};

TEST_P(FormatSourceLine, PrintsTheExpectedLines) {
  const LineCase& c = GetParam();
  EXPECT_EQ(formatSourceLine(c.line, c.runningLineNumber, c.layout), c.printed);
}

INSTANTIATE_TEST_SUITE_P(Examples, FormatSourceLine, testing::ValuesIn(lineCases()),
                         [](const testing::TestParamInfo<LineCase>& info) {
                           return std::string(info.param.name);
                         });

// Column (from 1) at which each printed line's text starts.
std::vector<int> textColumns(const Lines& printed) {
  std::vector<int> columns;
  for (const std::string& line : printed) {
    // For a line of blanks find_first_not_of gives npos, which becomes -1 as an int, so the column
    // comes out as 0.
    columns.push_back(static_cast<int>(line.find_first_not_of(' ')) + 1);
  }
  return columns;
}

// Gives `count` ELSE breaks and so count + 1 printed lines. Each piece is short enough that no
// width cut adds a line. The numbers after THEN run from 1 to count + 1.
std::string manyElses(int count) {
  std::string line = "10 IF A THEN 1";
  for (int i = 2; i <= count + 1; ++i) line += " ELSE IF A THEN " + std::to_string(i);
  return line;
}

TEST(FormatSourceLineIndent, StepsOutToColumn37AndBack) {
  const Lines printed = formatSourceLine(manyElses(9), 1, kFormatted);
  // The indent runs from 7 up to 37, where the step changes sign. The 4 is the column of the "1"
  // in "   10", since the number is the first thing on that line.
  std::vector<int> expected = {4, 12, 17, 22, 27, 32, 37, 32, 27, 22};
  EXPECT_EQ(textColumns(printed), expected);  // first line starts with its number
  EXPECT_EQ(printed[0].substr(0, 6), "   10 ");
}

TEST(FormatSourceLineIndent, WithRunningNumbersTurnsAt12) {
  const Lines printed = formatSourceLine(manyElses(12), 1, kNumbered);
  // Here 12 is the starting indent, so the way back turns there and goes out to 17 again. The
  // leading 4 is the running number 1, right-aligned in four columns.
  std::vector<int> expected = {4, 17, 22, 27, 32, 37, 32, 27, 22, 17, 12, 17, 22};
  EXPECT_EQ(textColumns(printed), expected);
}

TEST(FormatSourceLineIndent, ElsePieceLongerThanTheWidthContinuesAtItsIndent) {
  const std::string tail = letters(80);
  const Lines printed = formatSourceLine("10 IF A THEN 1 ELSE " + tail, 1, kFormatted);
  ASSERT_EQ(printed.size(), 3u);
  // From column 12 to 79 there are 68 places; "ELSE " takes 5 and leaves 63 for the letters. The
  // rest stays at column 12 because only an ELSE break changes the indent, not a width cut.
  EXPECT_EQ(printed[1], blanks(11) + "ELSE " + tail.substr(0, 63));
  EXPECT_EQ(printed[1].size(), 79u);
  EXPECT_EQ(printed[2], blanks(11) + tail.substr(63));
}

TEST(FormatSourceLineBadInput, BinaryBytesAndLongLinesStayWithinTheWidth) {
  std::string binary;
  // Appending one char at a time keeps the zero byte as part of the string. The bytes also include
  // a blank, a quote and an apostrophe.
  for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
  // The 1000 blanks move the text start past the end of the line, which must still give one empty
  // piece. The 300 nines overflow the number field.
  const std::string cases[] = {"10 " + binary,         binary,
                               std::string(1000, ' '), std::string(300, '9') + " ELSE ELSE ELSE",
                               "10 \"" + binary,       std::string(2000, '"')};
  for (const std::string& line : cases) {
    for (ListingLayout layout : {kFormatted, kNumbered}) {
      const Lines printed = formatSourceLine(line, 123456, layout);
      ASSERT_FALSE(printed.empty());
      // Starts at 1 because the first line may hold an overlong number unbroken, such as the 300
      // nines, and the width limit applies to the text pieces.
      for (std::size_t i = 1; i < printed.size(); ++i) EXPECT_LE(printed[i].size(), 79u);
    }
  }
}

// ---------------------------------------------------------------------------
// Finding the ELSE breaks.

TEST(FindElseBreak, FindsBlankOrColonBeforeElse) {
  // The two positions count differently: `from` is the lowest index, from 0, at which the word
  // ELSE may start, while `expected` is the position, from 1, of the blank or colon before it. In
  // "10 A ELSE B" the word starts at index 5, so a search from 6 misses it.
  struct Case {
    std::string text;
    long from;
    long expected;
  } cases[] = {
      {"10 IF A THEN 20 ELSE 30", 4, 16},
      {"10 A:ELSE B", 4, 5},
      {"10 A ELSE", 4, 0},          // no blank after ELSE
      {"10 A XELSE B", 4, 0},       // not a word of its own
      {"10 A ELSE B", 6, 0},        // the break lies before the search start
      {"ELSE B", 1, 0},             // nothing before ELSE
      {"10 A ELSE ELSE B", 4, 5},   // the first of several
      {"10 A ELSE ELSE B", 6, 10},  // the next one
      {"", 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findElseBreak(c.text, c.from), c.expected) << c.text << " from " << c.from;
  }
}

TEST(ElseSearchCopy, BlanksLiteralsAndComments) {
  // The copy must keep the length of the line, because break positions found in it are used to cut
  // the line itself. Quotes stay and only what they enclose is blanked; an apostrophe comment goes
  // together with its apostrophe.
  struct Case {
    std::string line;
    long start;
    std::string expected;
  } cases[] = {
      {"10 PRINT \"AB\":X", 4, "10 PRINT \"  \":X"},
      {"10 PRINT \"AB\" 'C\"D", 4, "10 PRINT \"  \"     "},
      {"10 A 'C \"D\" E", 4, "10 A         "},
      {"10 REM A \"B\"", 4, "10          "},
      {"10 PRINT \"AB", 4, "10 PRINT \"  "},
      {"10 \"A\"\"B\"", 4, "10 \" \"\" \""},
      {"10 REMARK", 4, "10 REMARK"},  // REM must stand as a word with its blank
  };
  for (const Case& c : cases) EXPECT_EQ(elseSearchCopy(c.line, c.start), c.expected) << c.line;
}

// ---------------------------------------------------------------------------
// Headings and the page test.

ListingPage pageFor(const std::string& name) {
  // The page number starts at 0, so the first heading prints PAGE 1. The fixed date and time let
  // headings be compared as whole strings.
  ListingPage page;
  page.headingName = listingHeadingName(name);
  page.date = "03-07-1986";
  page.time = "10:11:12";
  return page;
}

const std::string kTitleLine = "* * * * B A S I C   P R O G R A M   L I S T I N G * * * *";

TEST(ListingHeading, FormattedFormHasThreeLines) {
  ListingPage page = pageFor("B:PROG.BAS");
  EXPECT_EQ(startListingPage(page, kFormatted),
            (Lines{"  BASIC Program file:  PROG.BAS           03-07-1986  10:11:12     PAGE   1",
                   "", blanks(9) + kTitleLine}));
  // Three heading lines count as 2, because usedLines is one less than the lines on the page.
  EXPECT_EQ(page.usedLines, 2);
  EXPECT_EQ(page.pageNumber, 1);
}

TEST(ListingHeading, NumberedFormSaysLine) {
  ListingPage page = pageFor("PROG.BAS");
  Lines heading = startListingPage(page, kNumbered);
  ASSERT_EQ(heading.size(), 3u);
  EXPECT_EQ(heading[2], "Line     " + kTitleLine);
}

TEST(ListingHeading, PlainFormHasTwoLines) {
  ListingPage page = pageFor("A:X");
  page.pageNumber = 41;
  EXPECT_EQ(
      startListingPage(page, kPlain),
      (Lines{"  BASIC Program file:  X" + blanks(18) + "03-07-1986  10:11:12     PAGE  42", ""}));
  EXPECT_EQ(page.usedLines, 1);
}

TEST(ListingHeading, NameFieldIsCutAndWidePageNumberMarked) {
  ListingPage page = pageFor("ABCDEFGHIJKLMNOPQ");
  // The heading raises the number before printing it, so 999 becomes 1000, one digit too many for
  // the field of three. The name is cut to 14 characters without a mark.
  page.pageNumber = 999;
  EXPECT_EQ(startListingPage(page, kPlain)[0],
            "  BASIC Program file:  ABCDEFGHIJKLMN     03-07-1986  10:11:12     PAGE %1000");
}

TEST(ListingHeadingName, DropsOnlyADrive) {
  EXPECT_EQ(listingHeadingName("B:PROG.BAS"), "PROG.BAS");
  EXPECT_EQ(listingHeadingName("PROG.BAS"), "PROG.BAS");
  EXPECT_EQ(listingHeadingName("P"), "P");
  EXPECT_EQ(listingHeadingName(""), "");
}

TEST(PageTest, FitsWhileSixtyLinesCarryText) {
  ListingPage page = pageFor("P");
  startListingPage(page, kFormatted);
  // Stands for 58 lines on the page. Two more make 60 and still fit; a third would not.
  page.usedLines = 57;
  EXPECT_TRUE(makeRoomOnPage(page, kFormatted, 2).empty());
  // A line that fits leaves the count alone; adding the printed lines is the caller's task.
  EXPECT_EQ(page.usedLines, 57);
  Lines lines = makeRoomOnPage(page, kFormatted, 3);
  // 66 - (57 + 1) empty lines, then the next heading.
  ASSERT_EQ(lines.size(), 8u + 3u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(lines[i], "");
  EXPECT_NE(lines[8].find("PAGE   2"), std::string::npos);
  EXPECT_EQ(page.usedLines, 2);
  EXPECT_EQ(page.pageNumber, 2);
}

TEST(PageTest, CompletingThePageGivesSixtySixLines) {
  for (ListingLayout layout : {kFormatted, kPlain}) {
    ListingPage page = pageFor("P");
    const int headingLines = static_cast<int>(startListingPage(page, layout).size());
    EXPECT_EQ(headingLines + linesToCompletePage(page), kPaperLines);
    // With 60 lines on the page, 6 are left to fill the paper.
    page.usedLines = 59;
    EXPECT_EQ(linesToCompletePage(page), 6);
  }
}

TEST(PrinterLinesNeeded, CountsTheEightyColumnRule) {
  EXPECT_EQ(printerLinesNeeded({""}), 1);
  EXPECT_EQ(printerLinesNeeded({std::string(79, 'x')}), 1);
  // At exactly 80 characters the count is already 80 / 80 + 1 = 2, which is why the text pieces
  // end at column 79.
  EXPECT_EQ(printerLinesNeeded({std::string(80, 'x')}), 2);
  EXPECT_EQ(printerLinesNeeded({std::string(160, 'x')}), 3);
  EXPECT_EQ(printerLinesNeeded({"a", "b", std::string(81, 'x')}), 4);
}

}  // namespace
}  // namespace korva
