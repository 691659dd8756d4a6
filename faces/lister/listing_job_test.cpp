// Whole listings through the disk, the printer and the guard.
#include "faces/lister/listing_job.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/terminal/headless_terminal.h"
#include "testing/memory_disk.h"
#include "testing/memory_printer.h"

namespace korva {
namespace {

using Lines = std::vector<std::string>;

const std::string kTitleLine = "* * * * B A S I C   P R O G R A M   L I S T I N G * * * *";

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// Thrown by a test's error handler or F10 trap to leave printProgramListing by unwinding. It
// shares no base with BasicError, which stands for a device failure.
struct ReturnToAnalyser {};

struct HandlerCall {
  int error;
  Operation operation;
};

// Records each failure and runs the test's reaction; returning retries.
struct RecordingHandler : ErrorHandler {
  std::vector<HandlerCall> calls;
  std::function<void()> react = [] {};
  void handle(const BasicError& e, Operation op) override {
    calls.push_back({e.number(), op});
    react();
  }
};

// A printer that fails one chosen writeLine call before passing it on.
struct FlakyPrinter : Printer {
  MemoryPrinter paper;
  // Calls count from 1, so -1 never matches and the printer works normally.
  int failAtCall = -1;
  int error = err::kOutOfPaper;
  int calls = 0;
  void open() override { paper.open(); }
  void write(std::string_view bytes) override { paper.write(bytes); }
  void writeLine(std::string_view text) override {
    // The failed attempt counts too: with failAtCall 5 the retry is call 6 and goes through, so a
    // chosen failure happens once.
    if (++calls == failAtCall) throw BasicError(error);
    paper.writeLine(text);
  }
  void close() override { paper.close(); }
  void discard() override { paper.discard(); }
  bool isOpen() const override { return paper.isOpen(); }
};

// Splits at CR LF and requires the output to end with one: after the last pair, from must equal
// the size. Empty output gives no lines.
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
  return bytes + "\x1a";
}

// Members are built in declaration order: the terminal's key callback reads script and scriptPos,
// and the console is built on the terminal, so those must stay declared before it.
class ListingFixture : public testing::Test {
 protected:
  ListingFixture() : console(terminal) {}

  // Returns everything on the paper, not just this run: a second listing in one test needs
  // clearOutput first.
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
      // The page number is right-aligned in three columns, page 7 as two blanks and 7; three
      // digits are the most this check can take.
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
  expected.resize(kPaperLines);
  EXPECT_EQ(paper, expected);
  EXPECT_TRUE(handler.calls.empty());
  EXPECT_TRUE(printer.isOpen());
}

TEST_F(ListingFixture, PlainFormCountsWrappedLines) {
  Lines source;
  // From 10 to 99 the line has 2 + 1 + 157 = 160 characters: two full printer lines of 80 columns
  // and an empty third.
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
  // 10000 is too wide for the number field and is printed with a leading % sign, as PRINT USING
  // does in BASIC; rfind from 0 matches only at the start of the line.
  for (const std::string& line : paper) sawWideNumber |= line.rfind("%10000 ", 0) == 0;
  EXPECT_TRUE(sawWideNumber);
}

TEST_F(ListingFixture, SixDigitStatementNumbersKeepPagesWhole) {
  give(Lines(200, "123456 IF A THEN 1 ELSE 2"));
  expectWholePages(paperLines(list()), 3);
}

TEST_F(ListingFixture, LinesOfManyElseBreaksKeepPagesWhole) {
  // From 4 characters, 41 repeats of 6 reach 250, and one more would pass the limit of 255. The 41
  // breaks make 42 printed lines, and with 3 heading lines a second statement cannot fit within
  // the 60.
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
  line += "0:IF A THEN 20 ELSE 30";
  give({line, "20 END"});
  const Lines paper = paperLines(list());
  std::string text;
  for (const std::string& printed : paper) {
    EXPECT_NE(printed.rfind("    0 ", 0), 0u) << printed;
    // Joined without separators, so that a wrap that adds no characters does not hide the text
    // searched for; that text stops before ELSE, where the listing breaks.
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
  // The 603 characters fit on one page, so past the two heading lines there is only text and empty
  // lines, which add nothing.
  for (std::size_t i = 2; i < paper.size(); ++i) printed += paper[i];
  EXPECT_EQ(printed, longLine);  // nothing lost
}

TEST_F(ListingFixture, OverlongLinesKeepPagesWhole) {
  // 5003 characters take 63 lines of 80 columns, more than the 60 a page may hold, so a single
  // source line must cross pages.
  give(Lines(30, "10 " + std::string(5000, 'Z')));
  expectWholePages(paperLines(list(0, 1)), 2);
  printer.paper.clearOutput();
  expectWholePages(paperLines(list()), 3);
}

TEST_F(ListingFixture, VanishedSourceGoesToTheHandlerAndIsRetried) {
  handler.react = [this] { give({"10 END"}); };
  const Lines paper = paperLines(list());
  ASSERT_EQ(handler.calls.size(), 1u);
  EXPECT_EQ(handler.calls[0].error, err::kFileNotFound);
  EXPECT_EQ(handler.calls[0].operation, Operation::Other);
  ASSERT_GE(paper.size(), 4u);
  // Index 3 follows one heading of three lines: the retry did not print it again.
  EXPECT_EQ(paper[3], "   10 END");
}

TEST_F(ListingFixture, HandlerThatGivesUpEndsTheListing) {
  handler.react = [] { throw ReturnToAnalyser{}; };
  EXPECT_THROW(list(), ReturnToAnalyser);
  EXPECT_EQ(paperLines(printer.paper.output()).size(), 3u);  // the heading only
}

TEST_F(ListingFixture, PrinterFailurePrintsTheWholeLineAgain) {
  give({"10 IF A THEN 20 ELSE 30", "20 END"});
  const std::string clean = list();
  printer.paper.clearOutput();
  printer.calls = 0;
  printer.failAtCall = 5;  // the ELSE piece of line 10
  EXPECT_EQ(list(), clean);
  ASSERT_EQ(handler.calls.size(), 1u);
  EXPECT_EQ(handler.calls[0].error, err::kOutOfPaper);
}

TEST_F(ListingFixture, F10StopsBetweenPrintedLines) {
  give(Lines(100, "10 END"));
  console.trap().setHandler([] { throw ReturnToAnalyser{}; });
  console.trap().arm();
  script = "<WORK 10><F10>";
  EXPECT_THROW(list(), ReturnToAnalyser);
  // The trap is checked before a line is written, so the interrupted line leaves nothing: nine
  // whole lines, three of them heading.
  EXPECT_EQ(paperLines(printer.paper.output()).size(), 9u);
}

}  // namespace
}  // namespace korva
