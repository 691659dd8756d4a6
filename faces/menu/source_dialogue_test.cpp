/*
 * Plays scripted keys into the two questions asked before processing, the source name and the
 * cross-reference name, and checks the names, options, messages and beeps that result. Files live
 * in memory, which also counts the operations on them, while failure rules added to disk make
 * chosen operations fail. The source tests run the whole path of asking, opening, checking the
 * first line and reopening. The cross-reference tests set the source name directly and start at
 * the second question. Most scripts give a refused answer first and an acceptable one after it,
 * because the questions repeat until one is settled.
 */
#include "faces/menu/source_dialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "faces/menu/dialogue_test_fixture.h"

namespace korva {
namespace {

using test::DialogueFixture;

TEST(TextCheck, FirstLines) {
  struct Case {
    const char* line;
    bool runningNumbers;
    bool accepted;
  };
  // Each way to pass has its rows: a number above 0 (+5), a leading digit even when the value is 0
  // (0GOTO), and a blank or letter, which counts only with running numbers. The minus sign and the
  // apostrophe are none of these, so they fail.
  const Case cases[] = {
      {"10 REM", false, true},
      {"   10 REM", false, true},
      {"0 REM", false, true},
      {"65529 END", false, true},
      {"+5 PRINT", false, true},
      // A first line numbered 0 without a blank after it is still a line
      // number of a program saved as text.
      {"0GOTO 65000", false, true},
      {"0' REVISING AUTHOR", false, true},
      {"  0:REM", false, true},
      {"REM X", false, false},
      {"REM X", true, true},
      {" X=1", true, true},
      {"rem x", true, true},
      {"\xff\x12\x34", false, false},
      {"\xff\x12\x34", true, false},
      {"-5 PRINT", false, false},
      {"", false, false},
      {"", true, false},
      {"'comment", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isProgramText(c.line, c.runningNumbers), c.accepted)
        << c.line << " N=" << c.runningNumbers;
  }
}

// Every program of the corpus is a program saved as text, whatever number
// its first line carries.
TEST(TextCheck, CorpusProgramsAreAccepted) {
  namespace fs = std::filesystem;
  fs::path dir = KORVA_CORPUS_DIR;
  // The manifest stands for the whole corpus: without it the test is skipped, not failed.
  if (!fs::exists(dir / "MANIFEST.tsv")) GTEST_SKIP() << "no corpus at " << dir;
  int programs = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".BAS" && ext != ".bas") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string first;
    std::getline(in, first);
    // Binary mode keeps the carriage return of a CR LF line end, so it is taken off here.
    if (!first.empty() && first.back() == '\r') first.pop_back();
    EXPECT_TRUE(isProgramText(first, false)) << entry.path() << ": " << first;
    ++programs;
  }
  // Without this count, a directory with no matching files would pass unnoticed.
  EXPECT_GT(programs, 0);
}

struct SourceDialogueTest : DialogueFixture {
  SourceDialogueTest() { choose({1}); }
  // Reads on from where the dialogue left the file. The dialogue has read one line for its check,
  // so getting the first line here proves that it opened the file again. Without an open source
  // the expectation fails and the result is empty.
  std::string nextSourceLine() {
    std::string line;
    EXPECT_TRUE(ctx.source && ctx.source->readLine(line));
    return line;
  }
};

TEST_F(SourceDialogueTest, HintShowsTheEnterSymbolInItsGap) {
  console.locate(7, 5);
  showF10Hint(console);
  // The hint starts in column 22, index 21. Its first 7 characters fill columns 22 to 28, so the
  // symbol takes 29 to 31 and leaves a blank on either side.
  EXPECT_EQ(console.screen().rowText(25).substr(21, 39),
            "(F10 & \x11\xc4\xd9 KEYS TO RETURN TO MAIN MENU)");
  EXPECT_EQ(console.screen().row(), 7);
  console.locate(1, 1);
  showF10Hint(console);
  // Row 1 is the exception to returning to the old row: the cursor goes to row 10.
  EXPECT_EQ(console.screen().row(), 10);
}

TEST_F(SourceDialogueTest, AcceptedFileIsOpenAgainAtItsFirstLine) {
  memory.setFile("PROG.BAS", "10 REM\r\n20 END\r\n\x1a");
  keys("<ENTER>prog/n<ENTER>");
  askSourceProgram(ctx);
  EXPECT_EQ(ctx.cycle.sourceName, "PROG.BAS");
  // The option holds the position of its letter in the answer, counted from 1: in prog/n the n is
  // character 6. Zero means it was not given.
  EXPECT_EQ(ctx.cycle.source.unnumbered, 6);
  EXPECT_EQ(ctx.cycle.source.level, 2);
  EXPECT_EQ(nextSourceLine(), "10 REM");
  EXPECT_EQ(term.beeps(), 0);
  // The empty answer asked again: the prompt stands twice.
  EXPECT_EQ(row(11), "What is BASIC program file name? [.BAS]");
  // The hint leaves the cursor on row 10, and each question is preceded by an empty line, so the
  // two prompts stand on rows 11 and 13.
  EXPECT_EQ(row(13), "What is BASIC program file name? [.BAS] prog/n");
}

TEST_F(SourceDialogueTest, RefusedFilesAskAgain) {
  struct Case {
    const char* answer;
    const char* name;
    const char* contents;  // nullptr: no such file
    const char* message;
  };
  // An answer of options alone leaves an empty name, completed to .BAS, and a path is cut at its
  // first backslash, leaving C:.BAS. An empty file and one holding only the end mark both fail at
  // the first read, before the text check.
  const Case cases[] = {
      {"nothere", "NOTHERE.BAS", nullptr, "File  NOTHERE.BAS  is not on the disk"},
      {"empty", "EMPTY.BAS", "", "No data in file  EMPTY.BAS"},
      {"markonly", "MARKONLY.BAS", "\x1a", "No data in file  MARKONLY.BAS"},
      {"tok", "TOK.BAS", "\xff\x01\x02\x0a\x00REM\r\n", "File  TOK.BAS  is not an ASCII file"},
      {"rem", "REM.BAS", "REM X\r\n", "File  REM.BAS  is not an ASCII file"},
      {"/N", ".BAS", nullptr, "File  .BAS  is not on the disk"},
      {"C:\\WORK\\X", "C:.BAS", nullptr, "File  C:.BAS  is not on the disk"},
  };
  for (const Case& c : cases) {
    memory.setFile("GOOD.BAS", "10 END\r\n");
    if (c.contents) memory.setFile(c.name, c.contents);
    // The screen is cleared so that a message from an earlier case cannot satisfy this one.
    console.clear();
    int beepsBefore = term.beeps();
    keys(std::string(c.answer) + "<ENTER>good<ENTER>");
    askSourceProgram(ctx);
    EXPECT_TRUE(shows(c.message)) << c.answer << "\n" << screenText();
    EXPECT_EQ(term.beeps() - beepsBefore, 1) << c.answer;
    EXPECT_EQ(ctx.cycle.sourceName, "GOOD.BAS");
  }
}

// The same file is refused without the option in the test above. It passes here because the
// options are taken from the answer before the first line is judged.
TEST_F(SourceDialogueTest, NOptionAcceptsAFirstLineWithoutNumber) {
  memory.setFile("REM.BAS", "REM X\r\n10 END\r\n");
  keys("rem/n<ENTER>");
  askSourceProgram(ctx);
  EXPECT_EQ(ctx.cycle.source.unnumbered, 5);
  EXPECT_EQ(nextSourceLine(), "REM X");
}

TEST_F(SourceDialogueTest, NamesThatAreNoDosNamesTouchNothing) {
  memory.setFile("GOOD.BAS", "10 END\r\n");
  for (const char* bad : {"..", ".", "a\x7f", "a*b", "x..y"}) {
    console.clear();
    memory.clearEvents();
    keys(std::string(bad) + "<ENTER>good<ENTER>");
    askSourceProgram(ctx);
    // Builds the name the message should show: .BAS is added only when the answer has no dot, so
    // a*b becomes A*B.BAS while x..y becomes X..Y.
    std::string name = bad[0] == '.' || std::string(bad).find('.') != std::string::npos
                           ? std::string(bad)
                           : std::string(bad) + ".BAS";
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    EXPECT_TRUE(shows("File  " + name + "  is not on the disk")) << bad << "\n" << screenText();
    EXPECT_EQ(memory.counters().textCreates, 0);
    EXPECT_EQ(memory.counters().removes, 0);
    EXPECT_EQ(memory.counters().recordOpens, 0);
  }
  EXPECT_EQ(memory.fileNames(), std::vector<std::string>{"GOOD.BAS"});
}

TEST_F(SourceDialogueTest, F10AndEnterAtThePromptLeaveForTheMenu) {
  // The exception is not one that the prompt loop answers by asking again, so it leaves
  // askSourceProgram.
  keys("pr<F10>og<ENTER>");
  EXPECT_THROW(askSourceProgram(ctx), ReturnToMainMenu);
}

TEST_F(SourceDialogueTest, DriveNotReadyRetriesTheOpenOnSpace) {
  memory.setFile("PROG.BAS", "10 END\r\n");
  disk.addRule({.operation = DiskOperation::OpenText,
                .name = "PROG.BAS",
                .error = err::kDiskNotReady,
                .times = 2});
  // The x is passed over. The first space retries and meets the second failure, the second space
  // retries and succeeds, which makes two beeps.
  keys("prog<ENTER>x<SPACE><SPACE>");
  askSourceProgram(ctx);
  EXPECT_EQ(pos, script.size());
  EXPECT_EQ(disk.failures(), 2);
  EXPECT_EQ(term.beeps(), 2);
  EXPECT_TRUE(shows("Disk not ready.  Insert disk and/or close door; press space bar to continue"));
  EXPECT_TRUE(console.trap().armed());
  EXPECT_EQ(nextSourceLine(), "10 END");
}

TEST_F(SourceDialogueTest, DriveNotReadyAndF10LeavesForTheMenu) {
  memory.setFile("PROG.BAS", "10 END\r\n");
  disk.addRule({.operation = DiskOperation::OpenText,
                .name = "PROG.BAS",
                .error = err::kDiskNotReady,
                .times = FailRule::kAlways});
  keys("prog<ENTER><F10>");
  EXPECT_THROW(askSourceProgram(ctx), ReturnToMainMenu);
}

// The drive in the source name shows where the default comes from: it is carried into B:PROG.REF,
// but not into a name the user types.
struct XrefForProcessingTest : DialogueFixture {
  XrefForProcessingTest() {
    choose({1});
    ctx.cycle.sourceName = "B:PROG.BAS";
  }
};

TEST_F(XrefForProcessingTest, Answers) {
  struct Case {
    const char* keys;
    const char* name;
    XrefOptions options;
  };
  // Options without a name keep the default name. In x.dat/vi the letters are characters 7 and 8,
  // the values expected. PROG.BAS is accepted after B:PROG.BAS is refused, since without the drive
  // it is a different name.
  const Case cases[] = {
      {"<ENTER>", "B:PROG.REF", {}},
      {"out<ENTER>", "OUT.REF", {}},
      {"/s<ENTER>", "B:PROG.REF", {2, 0, 0, 0}},
      {"x.dat/vi<ENTER>", "X.DAT", {0, 0, 7, 8}},
      {"b:prog.bas<ENTER>PROG.BAS<ENTER>", "PROG.BAS", {}},
  };
  for (const Case& c : cases) {
    // Options are cleared so that positions from one case do not count in the next.
    ctx.cycle.xref = {};
    keys(c.keys);
    askXrefNameForProcessing(ctx);
    EXPECT_EQ(ctx.cycle.xrefName, c.name) << c.keys;
    EXPECT_EQ(ctx.cycle.xref.omitStatements, c.options.omitStatements) << c.keys;
    EXPECT_EQ(ctx.cycle.xref.omitVariables, c.options.omitVariables) << c.keys;
    EXPECT_EQ(ctx.cycle.xref.omitIoItems, c.options.omitIoItems) << c.keys;
    EXPECT_EQ(pos, script.size()) << c.keys;
  }
}

TEST_F(XrefForProcessingTest, PromptShowsTheDefaultName) {
  keys("<ENTER>");
  console.locate(5, 1);
  askXrefNameForProcessing(ctx);
  EXPECT_EQ(row(6), "What will cross reference file name be? [B:PROG.REF]");
  EXPECT_EQ(term.beeps(), 0);
}

TEST_F(XrefForProcessingTest, SameNameAsTheSourceIsRefused) {
  // The answer is typed in small letters and still refused, because it is capitalised before it is
  // compared.
  keys("b:prog.bas<ENTER><ENTER>");
  askXrefNameForProcessing(ctx);
  EXPECT_TRUE(shows("BASIC program file and cross reference file must have different names"));
  EXPECT_EQ(term.beeps(), 1);
  EXPECT_EQ(ctx.cycle.xrefName, "B:PROG.REF");
}

TEST_F(XrefForProcessingTest, ExistingFileYesAsksAgainNoKeepsIt) {
  memory.setFile("B:PROG.REF", "old");
  // Enter takes the default, q is ignored and Y asks for the name again; then Enter takes the
  // default once more, x is ignored and n keeps it.
  keys("<ENTER>qY<ENTER>xn");
  askXrefNameForProcessing(ctx);
  EXPECT_EQ(pos, script.size());
  EXPECT_EQ(ctx.cycle.xrefName, "B:PROG.REF");
  EXPECT_TRUE(shows("File  B:PROG.REF  already exists on the disk and will be"));
  EXPECT_TRUE(shows("     replaced by the cross reference file"));
  EXPECT_TRUE(shows("Do you want to select a different file name (Y/N)?"));
  EXPECT_FALSE(shows("(Y/N)? q"));
  EXPECT_FALSE(console.screen().cursorVisible());
  // The dialogue only settles the name; the old contents are still there when it returns.
  EXPECT_EQ(memory.file("B:PROG.REF"), "old");
  EXPECT_EQ(term.beeps(), 0);
}

TEST_F(XrefForProcessingTest, ExistenceCheckFailuresAreSilentOrRetried) {
  // A bad file name during the existence check counts as a missing file, so the name is settled
  // without a question or a message.
  disk.addRule({.operation = DiskOperation::Exists, .error = err::kBadFileName});
  keys("<ENTER>");
  askXrefNameForProcessing(ctx);
  EXPECT_EQ(term.beeps(), 0);
  EXPECT_FALSE(shows("Error"));

  memory.setFile("B:PROG.REF", "old");
  // A drive that is not ready is retried after the space bar, here without a beep. The repeated
  // check then finds the file, and N keeps its name.
  disk.addRule({.operation = DiskOperation::Exists, .error = err::kDiskNotReady});
  keys("<ENTER><SPACE>N");
  askXrefNameForProcessing(ctx);
  EXPECT_EQ(pos, script.size());
  EXPECT_EQ(term.beeps(), 0);
  EXPECT_TRUE(shows("Disk not ready."));
  EXPECT_TRUE(shows("already exists"));
}

}  // namespace
}  // namespace korva
