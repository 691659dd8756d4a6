/*
 * Checks the program listing at three levels: the layout of single source lines, the headings and
 * page arithmetic, and whole listings. The first two call the formatting functions directly with
 * text and a ListingPage. The whole listings run printProgramListing() from a memory disk to a
 * memory printer, with a scripted terminal and a recording error handler, and then split the
 * output into paper lines. Most of those check that every page is exactly 66 lines long, whatever
 * the source holds.
 */
#include "lister/program_listing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/terminal/console.h"
#include "common/terminal/headless_terminal.h"
#include "common/testing/memory_disk.h"
#include "common/testing/memory_printer.h"

namespace korva {
namespace {

using Lines = std::vector<std::string>;

// The first flag turns on running line numbers, the second prints lines as stored.
constexpr ListingLayout kFormatted{false, false};
constexpr ListingLayout kNumbered{true, false};
constexpr ListingLayout kPlain{false, true};

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// ---------------------------------------------------------------------------
// One source line against its printed lines.

struct LineCase {
  const char* name;
  std::string line;
  ListingLayout layout;
  // Shows in the output only when the layout has running numbers.
  long runningLineNumber;
  Lines printed;
};

std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}

// In the formatted layout the statement number is right-aligned in columns 1 to 5 and text starts
// at column 7. Running numbers add a four-column field and a blank, which moves the text to column
// 12. A number too wide for its field is printed in full behind a '%' and ends its printed line. A
// blank at the end of a piece is printed as '_', so that it can be seen on paper.
std::vector<LineCase> lineCases() {
  // Columns 7 to 79 hold 73 characters, so 97 letters leave 24 for the second printed line.
  const std::string text97 = letters(97);
  const std::string line160 = "10 " + std::string(157, 'X');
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
                           // GoogleTest builds the test's name from this, so each name must be
                           // unique and made of letters, digits or underscores only.
                           return std::string(info.param.name);
                         });

// Column (from 1) at which each printed line's text starts.
std::vector<int> textColumns(const Lines& printed) {
  std::vector<int> columns;
  for (const std::string& line : printed) {
    columns.push_back(static_cast<int>(line.find_first_not_of(' ')) + 1);
  }
  return columns;
}

// Gives count + 1 pieces, one ahead of the first ELSE and one for each ELSE. The numbers after
// THEN run from 1 to count + 1.
std::string manyElses(int count) {
  std::string line = "10 IF A THEN 1";
  for (int i = 2; i <= count + 1; ++i) line += " ELSE IF A THEN " + std::to_string(i);
  return line;
}

TEST(FormatSourceLineIndent, StepsOutToColumn37AndBack) {
  const Lines printed = formatSourceLine(manyElses(9), 1, kFormatted);
  // Each ELSE steps five columns to the right until column 37, then five back. Nine breaks are too
  // few to reach the left turning point.
  std::vector<int> expected = {4, 12, 17, 22, 27, 32, 37, 32, 27, 22};
  EXPECT_EQ(textColumns(printed), expected);  // first line starts with its number
  EXPECT_EQ(printed[0].substr(0, 6), "   10 ");
}

TEST(FormatSourceLineIndent, WithRunningNumbersTurnsAt12) {
  const Lines printed = formatSourceLine(manyElses(12), 1, kNumbered);
  // The first ELSE stands at 17, five columns right of the text, but the way back goes on to
  // column 12 before it turns. Twelve breaks are needed to see both turns.
  std::vector<int> expected = {4, 17, 22, 27, 32, 37, 32, 27, 22, 17, 12, 17, 22};
  EXPECT_EQ(textColumns(printed), expected);
}

TEST(FormatSourceLineIndent, ElsePieceLongerThanTheWidthContinuesAtItsIndent) {
  const std::string tail = letters(80);
  const Lines printed = formatSourceLine("10 IF A THEN 1 ELSE " + tail, 1, kFormatted);
  ASSERT_EQ(printed.size(), 3u);
  // The indent of 11 and "ELSE " take 16 of the 79 columns, so 63 letters fit. The remaining 17 go
  // on at the same indent, not at the text column.
  EXPECT_EQ(printed[1], blanks(11) + "ELSE " + tail.substr(0, 63));
  EXPECT_EQ(printed[1].size(), 79u);
  EXPECT_EQ(printed[2], blanks(11) + tail.substr(63));
}

TEST(FormatSourceLineBadInput, BinaryBytesAndLongLinesStayWithinTheWidth) {
  std::string binary;
  // Covers every byte value, including the zero byte, the quote, the apostrophe and the line end
  // characters.
  for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
  const std::string cases[] = {"10 " + binary,         binary,
                               std::string(1000, ' '), std::string(300, '9') + " ELSE ELSE ELSE",
                               "10 \"" + binary,       std::string(2000, '"')};
  for (const std::string& line : cases) {
    for (ListingLayout layout : {kFormatted, kNumbered}) {
      const Lines printed = formatSourceLine(line, 123456, layout);
      ASSERT_FALSE(printed.empty());
      // Starts at the second printed line, because the first may carry a number wider than its
      // field, printed in full.
      for (std::size_t i = 1; i < printed.size(); ++i) EXPECT_LE(printed[i].size(), 79u);
    }
  }
}

// ---------------------------------------------------------------------------
// Finding the ELSE breaks.

TEST(FindElseBreak, FindsBlankOrColonBeforeElse) {
  // Positions count from 1 and name the blank or colon in front of ELSE; 0 means no break. In the
  // first case "20" ends at position 15, so the blank at 16 is the break. The search start counts
  // too: from 6, the blank at 5 is already behind.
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

// The copy blanks out the contents of literals and whole comments, so that an ELSE in them is not
// found. It keeps the length of the line, so a position found in the copy is valid in the
// original. Quotes that bound a literal stay, and a doubled quote simply closes one literal and
// opens the next.
TEST(ElseSearchCopy, BlanksLiteralsAndComments) {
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
  // The page starts without a heading; startListingPage() must run before the page tests mean
  // anything.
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
  // usedLines is one less than the lines on the page: the three heading lines give 2.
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
  // Starting a page raises the number first, so 41 prints as 42.
  page.pageNumber = 41;
  EXPECT_EQ(
      startListingPage(page, kPlain),
      (Lines{"  BASIC Program file:  X" + blanks(18) + "03-07-1986  10:11:12     PAGE  42", ""}));
  EXPECT_EQ(page.usedLines, 1);
}

TEST(ListingHeading, NameFieldIsCutAndWidePageNumberMarked) {
  ListingPage page = pageFor("ABCDEFGHIJKLMNOPQ");
  page.pageNumber = 999;
  // The name field holds 14 characters, so O, P and Q are lost. The page number has three columns;
  // 1000 does not fit and is printed in full behind a '%'.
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
  page.usedLines = 57;
  EXPECT_TRUE(makeRoomOnPage(page, kFormatted, 2).empty());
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
    // Used lines of 2 leave 63 to add to the three heading lines; used lines of 1 leave 64 to add
    // to two.
    EXPECT_EQ(headingLines + linesToCompletePage(page), kPaperLines);
    page.usedLines = 59;
    EXPECT_EQ(linesToCompletePage(page), 6);
  }
}

// A line needs its length divided by 80, rounded down, plus one. Exactly 80 characters fill the
// paper's width, and the line end then uses up an empty line.
TEST(PrinterLinesNeeded, CountsTheEightyColumnRule) {
  EXPECT_EQ(printerLinesNeeded({""}), 1);
  EXPECT_EQ(printerLinesNeeded({std::string(79, 'x')}), 1);
  EXPECT_EQ(printerLinesNeeded({std::string(80, 'x')}), 2);
  EXPECT_EQ(printerLinesNeeded({std::string(160, 'x')}), 3);
  EXPECT_EQ(printerLinesNeeded({"a", "b", std::string(81, 'x')}), 4);
}

// ---------------------------------------------------------------------------
// Whole listings through the disk, the printer and the guard.

struct ReturnToAnalyser {};

struct HandlerCall {
  int error;
  Operation operation;
};

// Records each failure and runs the test's reaction; returning retries.
struct RecordingHandler : ErrorHandler {
  std::vector<HandlerCall> calls;
  // By default the reaction returns, which asks for a retry. A reaction that throws ends the
  // listing instead.
  std::function<void()> react = [] {};
  void handle(const BasicError& e, Operation op) override {
    calls.push_back({e.number(), op});
    react();
  }
};

// A printer that fails one chosen writeLine call before passing it on.
struct FlakyPrinter : Printer {
  MemoryPrinter paper;
  // Calls count from 1, so -1 matches no call.
  int failAtCall = -1;
  int error = err::kOutOfPaper;
  int calls = 0;
  void open() override { paper.open(); }
  void write(std::string_view bytes) override { paper.write(bytes); }
  void writeLine(std::string_view text) override {
    // Throws before the text is passed on, so the failed call leaves nothing on the paper. The
    // count has already moved on, so the retry gets through.
    if (++calls == failAtCall) throw BasicError(error);
    paper.writeLine(text);
  }
  void close() override { paper.close(); }
  void discard() override { paper.discard(); }
  bool isOpen() const override { return paper.isOpen(); }
};

// Splits at each line end and expects the output to finish with one; a cut last line would
// otherwise be dropped unnoticed.
Lines paperLines(const std::string& output) {
  Lines lines;
  std::size_t from = 0;
  for (std::size_t end; (end = output.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(output.substr(from, end - from));
  }
  EXPECT_EQ(from, output.size()) << "output does not end with a line end";
  return lines;
}

std::string sourceFile(const Lines& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  // The byte 1A is the DOS end-of-file mark, which must not be listed as text.
  return bytes + "\x1a";
}

class ListingFixture : public testing::Test {
 protected:
  // The console is bound to the terminal, so the terminal has to stay declared before it: members
  // are built in the order of declaration.
  ListingFixture() : console(terminal) {}

  // Returns all the printer has received so far, not just this run. A test that lists twice has to
  // clear the output in between.
  std::string list(int runningNumbers = 0, int asStored = 0) {
    ListingJob run{console, disk, printer, handler, runningNumbers, asStored, "B:PROG.BAS"};
    printProgramListing(run);
    return printer.paper.output();
  }
  void give(const Lines& lines) { disk.setFile("B:PROG.BAS", sourceFile(lines)); }

  // Every page 66 lines, each with its heading and at most 60 text lines.
  void expectWholePages(const Lines& paper, std::size_t headingLines) {
    ASSERT_EQ(paper.size() % kPaperLines, 0u) << paper.size() << " lines";
    for (std::size_t top = 0; top < paper.size(); top += kPaperLines) {
      const std::string page = std::to_string(top / kPaperLines + 1);
      EXPECT_EQ(paper[top].substr(0, 22), "  BASIC Program file: ");
      EXPECT_EQ(paper[top].substr(paper[top].size() - 3), blanks(3 - page.size()) + page);
      EXPECT_EQ(paper[top + 1], "");
      if (headingLines == 3) {
        EXPECT_NE(paper[top + 2].find(kTitleLine), std::string::npos);
      }
      for (std::size_t i = top + 60; i < top + kPaperLines; ++i) {
        EXPECT_EQ(paper[i], "") << "line " << i - top + 1 << " of page " << page;
      }
    }
  }

  std::string script;
  std::size_t scriptPos = 0;
  HeadlessTerminal terminal{
      [this] {
        // -1 reports that the script has no more keys.
        return scriptPos < script.size() ? static_cast<unsigned char>(script[scriptPos++]) : -1;
      },
      [](const std::string&) {}, "", "03-07-1986 10:11:12"};
  Console console;
  MemoryDisk disk;
  FlakyPrinter printer;
  RecordingHandler handler;
};

TEST_F(ListingFixture, SmallProgramByteForByte) {
  give({"10 IF A THEN 20 ELSE 30", "20 PRINT \"HI\""});
  const Lines paper = paperLines(list());
  Lines expected = {
      "  BASIC Program file:  PROG.BAS           03-07-1986  10:11:12     PAGE   1",
      "",
      blanks(9) + kTitleLine,
      "   10 IF A THEN 20_",
      blanks(11) + "ELSE 30",
      "   20 PRINT \"HI\"",
  };
  // Adds empty lines up to 66, the rest of the only page.
  expected.resize(kPaperLines);
  EXPECT_EQ(paper, expected);
  EXPECT_TRUE(handler.calls.empty());
  EXPECT_TRUE(printer.isOpen());
}

TEST_F(ListingFixture, PlainFormCountsWrappedLines) {
  Lines source;
  for (int i = 1; i <= 100; ++i) source.push_back(std::to_string(i) + " " + std::string(157, 'X'));
  give(source);
  const Lines paper = paperLines(list(0, 1));
  expectWholePages(paper, 2);
  // A 160-character line takes three printer lines: 19 of them fit a page.
  ASSERT_GE(paper.size(), 66u);
  EXPECT_EQ(paper[2], "1 " + std::string(78, 'X'));
  EXPECT_EQ(paper[56 + 2], "");  // line 19 ends with the empty printer line
  EXPECT_EQ(paper[59], "");      // the 20th would have crossed line 60
  EXPECT_EQ(paper.size(), 6u * 66u);
}

TEST_F(ListingFixture, EveryPageHasSixtySixLines) {
  Lines source;
  for (int i = 1; i <= 500; ++i) {
    // Every seventh line breaks into three printed lines, so page ends meet source lines of
    // different heights.
    source.push_back(std::to_string(i * 10) +
                     (i % 7 == 0 ? " IF A THEN 1 ELSE IF B THEN 2 ELSE 3" : " PRINT X"));
  }
  give(source);
  expectWholePages(paperLines(list()), 3);
}

TEST_F(ListingFixture, RunningNumbersPast9999KeepPagesWhole) {
  Lines source;
  for (int i = 1; i <= 10100; ++i) source.push_back(std::to_string(i % 60000) + " PRINT X");
  give(source);
  const Lines paper = paperLines(list(1, 0));
  expectWholePages(paper, 3);
  bool sawWideNumber = false;
  // rfind() with position 0 tests only the start of the line. From 10000 on, the number ends its
  // printed line and the statement takes two, which the page count has to include.
  for (const std::string& line : paper) sawWideNumber |= line.rfind("%10000 ", 0) == 0;
  EXPECT_TRUE(sawWideNumber);
}

TEST_F(ListingFixture, SixDigitStatementNumbersKeepPagesWhole) {
  give(Lines(200, "123456 IF A THEN 1 ELSE 2"));
  expectWholePages(paperLines(list()), 3);
}

TEST_F(ListingFixture, LinesOfManyElseBreaksKeepPagesWhole) {
  // 4 + 41 x 6 = 250 characters is the longest such line within the limit of 255. Its 41 breaks
  // give 42 pieces, and two such lines would not fit in the 57 text lines of a page.
  std::string line = "10 A";
  while (line.size() + 6 <= kListingLineLimit) line += ":ELSE ";
  give(Lines(12, line));
  const Lines paper = paperLines(list(1, 0));
  expectWholePages(paper, 3);
  EXPECT_EQ(paper.size(), 12u * 66u);  // 42 printed lines each: one source line a page
}

TEST_F(ListingFixture, EmptyFileGivesOneBlankPage) {
  disk.setFile("B:PROG.BAS", "");
  const Lines paper = paperLines(list());
  ASSERT_EQ(paper.size(), 66u);
  expectWholePages(paper, 3);
}

// A line past the interpreter's 255 characters is one statement: its
// tail is neither a new line nor a statement 0 that the program lacks.
TEST_F(ListingFixture, LineOverTheEditorLimitStaysOneStatement) {
  // The 255th character is the 1 of "GOTO 10".
  std::string line = "380 A$=\"" + std::string(234, 'x') + "\":ON B GOTO 1";
  ASSERT_EQ(line.size(), kListingLineLimit);
  // A cut after character 255 would leave a rest beginning with "0:", which reads like statement
  // 0. The loop below looks for that number in its printed form.
  line += "0:IF A THEN 20 ELSE 30";
  give({line, "20 END"});
  const Lines paper = paperLines(list());
  std::string text;
  for (const std::string& printed : paper) {
    EXPECT_NE(printed.rfind("    0 ", 0), 0u) << printed;
    text += printed;
  }
  EXPECT_NE(text.find("ON B GOTO 10:IF A THEN 20"), std::string::npos);
  EXPECT_NE(std::find(paper.begin(), paper.end(), "   20 END"), paper.end());
}

TEST_F(ListingFixture, OverlongLineIsListedInPieces) {
  const std::string longLine = "10 " + std::string(600, 'Q');
  give({longLine});
  const Lines paper = paperLines(list(0, 1));
  expectWholePages(paper, 2);
  std::string printed;
  // Empty lines add nothing, so joining all that follows the two heading lines gives back the
  // source line.
  for (std::size_t i = 2; i < paper.size(); ++i) printed += paper[i];
  EXPECT_EQ(printed, longLine);  // nothing lost
}

TEST_F(ListingFixture, OverlongLinesKeepPagesWhole) {
  // One such line needs 63 printer lines or more, while a page has room for 58, so it has to be
  // split over pages.
  give(Lines(30, "10 " + std::string(5000, 'Z')));
  expectWholePages(paperLines(list(0, 1)), 2);
  printer.paper.clearOutput();
  expectWholePages(paperLines(list()), 3);
}

TEST_F(ListingFixture, VanishedSourceGoesToTheHandlerAndIsRetried) {
  // No file exists at first. The handler creates it and returns, and the retry then finds it.
  handler.react = [this] { give({"10 END"}); };
  const Lines paper = paperLines(list());
  ASSERT_EQ(handler.calls.size(), 1u);
  EXPECT_EQ(handler.calls[0].error, err::kFileNotFound);
  EXPECT_EQ(handler.calls[0].operation, Operation::Other);
  ASSERT_GE(paper.size(), 4u);
  EXPECT_EQ(paper[3], "   10 END");
}

TEST_F(ListingFixture, HandlerThatGivesUpEndsTheListing) {
  handler.react = [] { throw ReturnToAnalyser{}; };
  EXPECT_THROW(list(), ReturnToAnalyser);
  // list() threw and returned nothing, so the output is read from the printer. The heading is
  // there because it is printed before the source is opened.
  EXPECT_EQ(paperLines(printer.paper.output()).size(), 3u);  // the heading only
}

TEST_F(ListingFixture, PrinterFailurePrintsTheWholeLineAgain) {
  give({"10 IF A THEN 20 ELSE 30", "20 END"});
  const std::string clean = list();
  printer.paper.clearOutput();
  // The first run has already raised the count, so it has to start from zero for call 5 to be the
  // right one.
  printer.calls = 0;
  printer.failAtCall = 5;  // the ELSE piece of line 10
  // Equal output means that the piece printed before the failure does not appear twice.
  EXPECT_EQ(list(), clean);
  ASSERT_EQ(handler.calls.size(), 1u);
  EXPECT_EQ(handler.calls[0].error, err::kOutOfPaper);
}

TEST_F(ListingFixture, F10StopsBetweenPrintedLines) {
  give(Lines(100, "10 END"));
  // The trap's handler throws, so F10 leaves the listing at once and the page is not filled up.
  console.trap().setHandler([] { throw ReturnToAnalyser{}; });
  console.trap().arm();
  script = "<WORK 10><F10>";
  EXPECT_THROW(list(), ReturnToAnalyser);
  // Three heading lines and six of the 100 statements.
  EXPECT_EQ(paperLines(printer.paper.output()).size(), 9u);
}

}  // namespace
}  // namespace korva
