// The lister through the real programs in headless mode: the screen report
// page by page, the return to the analyser's main menu without the banner,
// the whole cycle from the analyser, the lister's course for every choice
// of F2 to F4, the hand-off failures and the prompts for missing files and
// a printer that is not ready.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "formats/xref/xref_test_file.h"
#include "tests/harness.h"

namespace korva::test {
namespace {

std::string handOff(const std::string& selections, const std::string& xrefName = "PROG.REF") {
  return "\"Quillmark Systems VKT TEMPFILE\"\r\n" + selections + "\r\n0,0,0,0,0,0,0,0\r\n\"\",\"" +
         xrefName + "\",\"\",\"\"\r\n\x1a";
}

std::string xrefWithStatements(int count) {
  korva::testing::XrefContent c;
  for (int i = 1; i <= count; ++i)
    c.items.push_back({static_cast<int16_t>(i - 32767), StatementItem::kDefinitionMarker});
  NameEntry e;
  e.type = kTypeReservedWord;
  e.name = "GOTO";
  e.references = {static_cast<int16_t>(10 - 32767)};
  c.entries.push_back(e);
  return korva::testing::buildXrefFile(c);
}

std::string number5(int n) {
  std::string d = std::to_string(n);
  return std::string(5 - d.size(), ' ') + d;
}

TEST(ListerScreenReport, PagesThenTheAnalysersMenuWithoutTheBanner) {
  Sandbox sb;
  sb.write("KO$VATEX.101", handOff("0,0,1,0,0,0,0,0,0,1"));
  sb.write("PROG.REF", xrefWithStatements(19 + 22 + 3));
  RunResult r = sb.run("korvatx1",
                       "<SNAP><SPACE><TICKS 10><SNAP><SPACE><TICKS 10><SNAP><SPACE><SPACE><SNAP>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.snapshots.size(), 4u);
  const Snapshot& first = r.snapshots[0];
  EXPECT_EQ(first.line(1),
            "  BASIC Program file:  PROG.BAS           03-07-1986  10:11:12     Page   1");
  EXPECT_EQ(first.line(3),
            "      * * * B A S I C   C R O S S   R E F E R E N C E   L I S T I N G * * *");
  EXPECT_EQ(first.line(4), "Statement    Reference");
  for (int i = 1; i <= 19; ++i) EXPECT_EQ(first.line(4 + i), number5(i));
  EXPECT_EQ(first.line(25),
            "F10/Cancel    Space Bar/Continue: Once to end of page   Twice to end of report");
  const Snapshot& second = r.snapshots[1];
  EXPECT_EQ(second.line(1), "Statement    Reference");
  for (int i = 1; i <= 22; ++i) EXPECT_EQ(second.line(1 + i), number5(19 + i));
  const Snapshot& end = r.snapshots[2];
  EXPECT_EQ(end.line(4), number5(44));
  EXPECT_EQ(end.line(5), "");
  // After the double space the report runs on; the analyser's menu follows.
  EXPECT_TRUE(isMainMenu(r.last()));
  EXPECT_FALSE(r.last().contains("PROGRAM SYMBOLS INDEX UTILITY"));
  EXPECT_FALSE(sb.exists("KO$VATEX.101"));
}

TEST(ListerScreenReport, FinalPromptAfterTheInputOutputSection) {
  Sandbox sb;
  korva::testing::XrefContent c;
  NameEntry io;
  io.type = kTypeIoItem;
  io.name = "  \"X.DAT\" ";
  io.references = {static_cast<int16_t>(10 - 32767)};
  c.entries.push_back(io);
  sb.write("KO$VATEX.101", handOff("0,0,1,0,0,0,0,0,0,1"));
  sb.write("PROG.REF", korva::testing::buildXrefFile(c));
  RunResult r = sb.run("korvatx1", "<SPACE><SPACE><SNAP><SPACE>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.snapshots.size(), 2u);
  EXPECT_EQ(r.snapshots[0].line(25), "                         Press Space Bar to Continue");
  EXPECT_TRUE(r.snapshots[0].contains("\"X.DAT\"              10"));
  EXPECT_TRUE(isMainMenu(r.last()));
}

TEST(ListerHandOff, EmptyFileIsPassedOverAndTheReturnGoesToTheFileRead) {
  Sandbox sb;
  sb.write("KO$VATEX.101", "");
  sb.write("KO$VATEX.102", handOff("0,0,1,0,0,0,0,0,0,1"));
  sb.write("PROG.REF", xrefWithStatements(3));
  RunResult r = sb.run("korvatx1", "<SPACE><SPACE><SPACE><SPACE><SPACE>");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_TRUE(sb.exists("KO$VATEX.101"));
  EXPECT_EQ(sb.read("KO$VATEX.101"), "");
  // The analyser found the return file under 102 and deleted it.
  EXPECT_FALSE(sb.exists("KO$VATEX.102"));
  EXPECT_TRUE(isMainMenu(r.last()));
  EXPECT_FALSE(r.last().contains("PROGRAM SYMBOLS INDEX UTILITY"));
}

TEST(ListerHandOff, TooFewItemsIsError62ThenF10Returns) {
  Sandbox sb;
  sb.write("KO$VATEX.101", "\"Quillmark Systems VKT TEMPFILE\"\r\n0,0,1,0,0\r\n\x1a");
  RunResult r = sb.run("korvatx1", "<SNAP><SPACE><F10>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.snapshots.size(), 2u);
  EXPECT_TRUE(
      r.snapshots[0].contains("Error  62  has occurred.  See the BASIC manual for explanation."));
  EXPECT_EQ(r.snapshots[0].line(25), "                      (F10 KEY TO RETURN TO MAIN MENU)");
  EXPECT_TRUE(isMainMenu(r.last()));
}

TEST(ListerHandOff, MissingFileAsksForTheDisk) {
  Sandbox sb;
  RunResult r = sb.run("korvatx1", "<SNAP>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_FALSE(r.snapshots.empty());
  EXPECT_EQ(r.snapshots[0].line(2),
            "Ready cross reference program disk, then press space bar to continue.");
}

TEST(ListerReport, DamagedFileIsRefusedAndF10Returns) {
  Sandbox sb;
  std::string bytes = xrefWithStatements(3);
  bytes[70] = '\x7f';  // the name section's end far past the end of the file
  sb.write("KO$VATEX.101", handOff("0,0,0,1,0,0,0,0,0,1"));
  sb.write("PROG.REF", bytes);
  RunResult r = sb.run("korvatx1", "<SNAP><F10><SPACE>", {"--printer", sb.path("out.prn")});
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_FALSE(r.snapshots.empty());
  EXPECT_TRUE(r.snapshots[0].contains("Cross reference file  PROG.REF  cannot be reported:"));
  EXPECT_FALSE(sb.exists("out.prn"));
  EXPECT_TRUE(isMainMenu(r.last()));
}

// A printer that takes nothing: F10 at "Printer not ready" returns to the
// menu (after the printing-complete confirmation) as at every other prompt.
TEST(ListerReport, F10AtPrinterNotReadyOnAFullDiskReturnsToTheMenu) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this machine";
  Sandbox sb;
  sb.write("PROG.BAS", "10 A=1\r\n20 GOTO 10\r\n\x1a");
  ASSERT_EQ(sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><F10>").exitCode, 0);
  RunResult r = sb.run("korvatex", "<F4><F10>PROG.REF<ENTER><SPACE><SNAP><F10><SPACE><SNAP><SPACE>",
                       {"--printer", "/dev/full"});
  EXPECT_EQ(r.exitCode, 3);
  const std::string notReady = "Printer not ready.  Ready printer & press space bar to continue.";
  bool prompted = false, confirmed = false;
  for (const Snapshot& s : r.snapshots) {
    int prompts = 0;
    for (int row = 1; row <= 24; ++row) prompts += s.line(row) == notReady;
    EXPECT_LE(prompts, 1) << "the prompt came again after F10";
    prompted = prompted || prompts == 1;
    confirmed = confirmed || (prompted && s.line(25) ==
                                              "           To Continue Press Space Bar "
                                              "**AFTER** Printing is Complete");
  }
  EXPECT_TRUE(prompted);
  EXPECT_TRUE(confirmed);
  EXPECT_TRUE(isMainMenu(r.last()));
}

TEST(ListerCycle, AnalyserListerAnalyserInOneScript) {
  Sandbox sb;
  sb.write("PROG.BAS", "10 A=1\r\n20 GOTO 10\r\n\x1a");
  // F1, F3 and F4; the paper prompt, a double space at the first screen
  // pause, the printing-complete confirmation; then the analyser's menu.
  RunResult r =
      sb.run("korvatex", "<F1><F3><F4><F10>prog<ENTER><ENTER><SPACE><SPACE><SPACE><SPACE>",
             {"--printer", sb.path("out.prn")});
  EXPECT_EQ(r.exitCode, 3);
  std::string paper = sb.read("out.prn");
  EXPECT_EQ(paper.find('\xff'), std::string::npos) << "the printer check prints nothing";
  EXPECT_NE(paper.find("\r\n   10         20\r\n   20    \r\n"), std::string::npos);
  EXPECT_NE(paper.find("\r\nGOTO                 20\r\n"), std::string::npos);
  EXPECT_NE(paper.find("\r\nA                    10\r\n"), std::string::npos);
  size_t lineEnds = 0;
  for (size_t p = 0; (p = paper.find("\r\n", p)) != std::string::npos; p += 2) ++lineEnds;
  EXPECT_EQ(lineEnds, 3u * 66);
  bool shown = false;
  for (const Snapshot& s : r.snapshots) shown = shown || s.contains("A                    10");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(isMainMenu(r.last()));
  EXPECT_FALSE(r.last().contains("PROGRAM SYMBOLS INDEX UTILITY"));
  EXPECT_FALSE(sb.exists("KO$VATEX.101"));
}

const std::string kPaperPrompt =
    "Position paper in printer & ready printer, then press space bar to continue.";
const std::string kF10Notice = "                      (F10 KEY TO RETURN TO MAIN MENU)";

TEST(ListerCourse, EveryChoiceOfTheListerActions) {
  struct Case {
    const char* what;
    const char* keys;   // from the menu up to the lister
    int printerChecks;  // times the paper prompt and the printer check came
    bool listing;       // the program listing is on the paper
    int reportPages;    // pages of the report on the paper
    bool screenReport;  // the report was shown on the screen
    bool xrefPrompt;    // the name of a report's cross-reference file was asked for
  };
  const Case cases[] = {
      {"listing alone", "<F2><F10>prog<ENTER>", 1, true, 0, false, false},
      {"screen report alone", "<F3><F10>prog<ENTER>", 0, false, 0, true, true},
      {"printed report alone", "<F4><F10>prog<ENTER>", 1, false, 4, false, true},
      {"listing then screen report", "<F2><F3><F10>prog<ENTER>prog<ENTER>", 1, true, 0, true, true},
      {"listing and printed report, one paper prompt", "<F2><F4><F10>prog<ENTER>prog<ENTER>", 1,
       true, 4, false, true},
      {"both reports", "<F3><F4><F10>prog<ENTER>", 1, false, 4, true, true},
      {"processing then listing", "<F1><F2><F10>prog<ENTER>new<ENTER>", 1, true, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    sb.write("PROG.BAS", fourSectionProgram());
    ASSERT_EQ(sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><F10>").exitCode, 0);
    RunResult r = sb.run("korvatex", c.keys + singleSpaces(10), {"--printer", sb.path("out.prn")});
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_FALSE(r.snapshots.empty());
    EXPECT_TRUE(isMainMenu(r.last()));
    EXPECT_FALSE(r.last().contains("PROGRAM SYMBOLS INDEX UTILITY"));
    std::string paper = sb.read("out.prn");
    EXPECT_EQ(paper.find('\xff'), std::string::npos) << "the printer check prints nothing";
    int paperPrompts = 0;
    for (const Snapshot& s : r.snapshots)
      if (s.row > 1 && s.line(s.row - 1) == kPaperPrompt) ++paperPrompts;
    EXPECT_EQ(paperPrompts > 0, c.printerChecks > 0);
    bool listed =
        paper.find("* * * * B A S I C   P R O G R A M   L I S T I N G") != std::string::npos;
    EXPECT_EQ(listed, c.listing);
    EXPECT_EQ(occurrences(paper, "C R O S S   R E F E R E N C E"), c.reportPages);
    EXPECT_EQ(printedLineCount(paper), 66 * ((c.listing ? 1 : 0) + c.reportPages));
    EXPECT_EQ(anySnapshot(r, [](const Snapshot& s) { return s.line(1) == kSectionTitles[1]; }) ||
                  anySnapshot(r, [](const Snapshot& s) { return s.line(4) == kSectionTitles[1]; }),
              c.screenReport);
    EXPECT_EQ(anySnapshot(r, [](const Snapshot& s) { return s.line(25) == kPrintingComplete; }),
              c.printerChecks > 0);
    EXPECT_EQ(anySnapshot(r,
                          [](const Snapshot& s) {
                            return s.contains("What is cross reference file name? [.REF]");
                          }),
              c.xrefPrompt);
  }
}

TEST(ListerCourse, PrinterOnlyReportLeavesTheScreenAsItIs) {
  Sandbox sb;
  sb.write("PROG.BAS", fourSectionProgram());
  ASSERT_EQ(sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><F10>").exitCode, 0);
  RunResult r = sb.run("korvatex", "<F4><F10>prog<ENTER><SPACE><WORK 3><SNAP><SNAP>x<SPACE><SNAP>",
                       {"--printer", sb.path("out.prn")});
  size_t confirm = 0;
  while (confirm < r.snapshots.size() && r.snapshots[confirm].line(25) != kPrintingComplete)
    ++confirm;
  ASSERT_LT(confirm, r.snapshots.size());
  ASSERT_GE(confirm, 1u);
  // In the middle of printing: the paper prompt and the F10 notice are
  // still there; no pager has written on rows 24 and 25.
  const Snapshot& printing = r.snapshots[confirm - 1];
  EXPECT_TRUE(printing.contains(kPaperPrompt));
  EXPECT_EQ(printing.line(25), kF10Notice);
  EXPECT_EQ(printing.line(24), "");
  EXPECT_FALSE(printing.contains("Reference"));
  // A key other than the space bar does not end the confirmation.
  EXPECT_EQ(r.snapshots[confirm + 1].line(25), kPrintingComplete);
  EXPECT_TRUE(isMainMenu(r.last()));
  EXPECT_EQ(printedLineCount(sb.read("out.prn")), 4 * 66);
}

TEST(ListerCourse, F10WhilePrintingReturnsAfterTheConfirmation) {
  struct Case {
    const char* keys;  // from the menu up to the F10
    bool somePrinted;  // false: F10 at the paper prompt, nothing printed
  };
  const Case cases[] = {
      {"<F2><F10>prog<ENTER>x<F10>", false},
      {"<F4><F10>prog<ENTER>x<F10>", false},
      {"<F2><F4><F10>prog<ENTER>prog<ENTER>x<F10>", false},
      {"<F2><F10>prog<ENTER><SPACE><WORK 30><F10>", true},
      {"<F4><F10>prog<ENTER><SPACE><WORK 5><F10>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Sandbox sb;
    sb.write("PROG.BAS", fourSectionProgram());
    ASSERT_EQ(sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><F10>").exitCode, 0);
    RunResult r = sb.run("korvatex", std::string(c.keys) + "<SNAP>x<SPACE><SNAP>",
                         {"--printer", sb.path("out.prn")});
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_GE(r.snapshots.size(), 2u);
    bool confirmed = false;
    for (const Snapshot& s : r.snapshots) {
      if (s.line(25) == kPrintingComplete) confirmed = true;
      if (isMainMenu(s)) {
        EXPECT_TRUE(confirmed) << "the menu came before the confirmation";
        break;
      }
    }
    EXPECT_TRUE(isMainMenu(r.last()));
    std::string paper = sb.read("out.prn");
    if (c.somePrinted) {
      // The work stopped where it stood: the page is left unfinished.
      EXPECT_EQ(paper.find('\xff'), std::string::npos);
      EXPECT_GT(printedLineCount(paper), 0);
      EXPECT_NE(printedLineCount(paper) % 66, 0);
    } else {
      // Neither the printer check nor any line reached the printer.
      EXPECT_EQ(paper, "");
    }
  }
}

TEST(ListerCourse, TheListerPassesOverFilesOfOthersAndEmptyOnes) {
  Sandbox sb;
  sb.write("PROG.BAS", fourSectionProgram());
  ASSERT_EQ(sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><F10>").exitCode, 0);
  sb.write("KO$VATEX.101", "somebody's notes\r\n");
  sb.write("KO$VATEX.102", "");
  sb.write("KO$VATEX.103",
           "\"Quillmark Systems VKT TEMPFILE\"\r\n0,0,1,0,0,0,0,0,0,1\r\n"
           "0,0,0,0,0,0,0,0\r\n\"\",\"PROG.REF\",\"\",\"\"\r\n\x1a");
  RunResult r = sb.run("korvatx1", singleSpaces(6));
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_FALSE(r.snapshots.empty());
  EXPECT_TRUE(anySnapshot(r, [](const Snapshot& s) { return s.line(4) == kSectionTitles[3]; }));
  // The analyser found the return file under 103 and deleted it; the
  // other two files are as they were.
  EXPECT_TRUE(isMainMenu(r.last()));
  EXPECT_FALSE(r.last().contains("PROGRAM SYMBOLS INDEX UTILITY"));
  EXPECT_FALSE(sb.exists("KO$VATEX.103"));
  EXPECT_EQ(sb.read("KO$VATEX.101"), "somebody's notes\r\n");
  EXPECT_EQ(sb.read("KO$VATEX.102"), "");
}

TEST(ListerRecovery, PromptsRetryAndAHeldF10Returns) {
  struct Case {
    const char* what;
    std::string handOffLines;  // lines 2 to 4 of the hand-off file
    std::string printer;       // file name in the sandbox; empty: none given
    std::string message;
  };
  const Case cases[] = {
      {"cross-reference file not there",
       "0,0,1,0,0,0,0,0,0,1\r\n0,0,0,0,0,0,0,0\r\n\"\",\"GONE.REF\",\"\",\"\"\r\n", "",
       "Insert disk containing File  GONE.REF  and press space bar to continue."},
      {"source file not there",
       "0,1,0,0,0,0,0,0,0,1\r\n2,0,0,0,0,0,0,0\r\n\"GONE.BAS\",\"\",\"\",\"\"\r\n", "out.prn",
       "Ready cross reference program disk, then press space bar to continue."},
      {"printer not ready",
       "0,1,0,0,0,0,0,0,0,1\r\n2,0,0,0,0,0,0,0\r\n\"PROG.BAS\",\"\",\"\",\"\"\r\n",
       "no-such-dir/out.prn", "Printer not ready.  Ready printer & press space bar to continue."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    sb.write("PROG.BAS", fourSectionProgram());
    sb.write("KO$VATEX.101", "\"Quillmark Systems VKT TEMPFILE\"\r\n" + c.handOffLines + "\x1a");
    std::vector<std::string> args;
    std::string paperKey;
    if (!c.printer.empty()) {
      args = {"--printer", sb.path(c.printer)};
      paperKey = "<SPACE>";
    }
    // The last two spaces: the return, then the printing-complete
    // confirmation when the printer was chosen (ignored by the menu else).
    RunResult r =
        sb.run("korvatx1", paperKey + "<SNAP>x<SPACE><SNAP><F10><SNAP><SPACE><SPACE><SNAP>", args);
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_GE(r.snapshots.size(), 4u);
    const Snapshot& first = r.snapshots[0];
    EXPECT_EQ(occurrences(first, c.message), 1);
    EXPECT_EQ(first.line(first.row - 1), c.message);
    EXPECT_EQ(first.line(first.row - 2), "");
    // The space bar repeats the step, which fails again; F10 is held until
    // the next space, which then returns instead of repeating.
    EXPECT_EQ(occurrences(r.snapshots[1], c.message), 2);
    EXPECT_EQ(occurrences(r.snapshots[2], c.message), 2);
    EXPECT_FALSE(isMainMenu(r.snapshots[2]));
    EXPECT_FALSE(anySnapshot(r, [&](const Snapshot& s) { return occurrences(s, c.message) > 2; }));
    EXPECT_TRUE(isMainMenu(r.last()));
    EXPECT_FALSE(sb.exists("KO$VATEX.101"));
  }
}

}  // namespace
}  // namespace korva::test
