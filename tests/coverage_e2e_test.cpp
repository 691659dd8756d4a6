// Behaviours a user meets through the real programs that the other
// end-to-end tests leave out: the wait after processing, the processing
// screen, the level option, the replacement question, the forms of source
// files, the lister's courses for every choice of F2 to F4, the report
// options, continuous paging and the lister's prompts for missing files and
// a printer that is not ready.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/terminal/platform.h"
#include "common/xref/xref_reader.h"
#include "tests/harness.h"

namespace korva::test {
namespace {

const char* kMenuTitle = "SELECT CHOICE OF ACTION(S) AS FOLLOWS";
const std::string kSpaceWait = std::string(26, ' ') + "PRESS SPACE BAR TO CONTINUE";
const std::string kPaperPrompt =
    "Position paper in printer & ready printer, then press space bar to continue.";
const std::string kPrintingComplete =
    "           To Continue Press Space Bar **AFTER** Printing is Complete";
const std::string kPagerPrompt =
    "F10/Cancel    Space Bar/Continue: Once to end of page   Twice to end of report";
const std::string kContinuousPrompt =
    "    Press F10 to Cancel          Press Space Bar once to stop at end of page";
const std::string kF10Notice = "                      (F10 KEY TO RETURN TO MAIN MENU)";

bool isMainMenu(const Snapshot& s) {
  return s.contains(kMenuTitle);
}

bool anySnapshot(const RunResult& r, const std::function<bool(const Snapshot&)>& test) {
  for (const Snapshot& s : r.snapshots)
    if (test(s)) return true;
  return false;
}

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

int occurrences(const Snapshot& s, const std::string& part) {
  int n = 0;
  for (const std::string& row : s.rows) n += occurrences(row, part);
  return n;
}

std::string lines(std::initializer_list<std::string> text) {
  std::string out;
  for (const auto& l : text) out += l + "\r\n";
  return out + "\x1a";
}

// Snapshots at the first hundred looks at the keyboard during processing,
// so that messages are seen even when the screen changes right after.
std::string watchedProcessing(const std::string& typedName) {
  std::string script = "<F1><F10>" + typedName + "<ENTER><ENTER>";
  for (int i = 0; i < 100; ++i) script += "<WORK 1><SNAP>";
  return script;
}

// What a complete cross-reference file in the sandbox holds.
struct XrefFacts {
  std::vector<int> definitions;      // statement numbers, in file order
  std::map<std::string, int> types;  // name as recorded -> type code
};

XrefFacts readXref(const Sandbox& sb, const std::string& name) {
  auto disk = makeRealDisk({{'Z', sb.dir()}});
  auto file = disk->openRecordsForReading("Z:" + name);
  XrefReader reader(*file);
  XrefFacts facts;
  StatementCursor items(reader);
  for (StatementItem it; items.next(it);)
    if (it.isDefinition()) facts.definitions.push_back(it.target + 32767);
  NameEntryCursor entries(reader);
  for (NameEntry e; entries.next(e);) facts.types[e.name] = e.type;
  return facts;
}

// The printed lines between line ends.
int paperLines(const std::string& paper) {
  return occurrences(paper, "\r\n");
}

TEST(ProcessingEndCoverage, TheSpaceBarWaitFollowsOnlyCountedDiagnostics) {
  struct Case {
    const char* what;
    std::string program;
    std::string message;  // shown at some moment; empty: none
    bool waits;
  };
  const Case cases[] = {
      {"command caution", lines({"10 RUN", "20 END"}),
       "** CAUTION ** - STATEMENT NO.    10 CONTAINS A COMMAND...  RUN", true},
      {"syntax error", lines({"10 COMMON A, PRINT"}), "SYNTAX ERROR IN STATEMENT  10", true},
      {"missing parameter", lines({"10 CHAIN \"X\",,ALL,DELETE"}),
       "MISSING PARAMETER IN STATEMENT  10", true},
      {"invalid parameter", lines({"10 DEF FN"}), "INVALID PARAMETER IN STATEMENT  10", true},
      {"incomplete literal only", lines({"10 OPEN \"ABC", "20 END"}),
       "INCOMPLETE CHARACTER STRING IN STATEMENT \"ABC", false},
      {"incomplete literal and a caution", lines({"10 OPEN \"ABC", "20 RUN"}),
       "INCOMPLETE CHARACTER STRING IN STATEMENT \"ABC", true},
      {"no diagnostic", lines({"10 A=1", "20 GOTO 10"}), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    sb.write("PROG.BAS", c.program);
    RunResult r = sb.run("korvatex", watchedProcessing("prog"));
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_FALSE(r.snapshots.empty());
    if (!c.message.empty()) {
      EXPECT_TRUE(anySnapshot(r, [&](const Snapshot& s) { return s.contains(c.message); }));
    }
    if (c.waits) {
      // The script ran out while the analyser waited for the space bar.
      EXPECT_EQ(r.last().line(25), kSpaceWait);
      EXPECT_FALSE(isMainMenu(r.last()));
    } else {
      EXPECT_TRUE(isMainMenu(r.last()));
      EXPECT_FALSE(anySnapshot(r, [](const Snapshot& s) { return s.line(25) == kSpaceWait; }));
    }
    // The complete header is written before the wait.
    EXPECT_NE(sb.read("PROG.REF").substr(30, 2), "XX");
  }
}

TEST(ProcessingEndCoverage, ProcessingScreenStaysUntilTheSpaceBar) {
  Sandbox sb;
  sb.write("PROG.BAS", lines({"10 RUN", "20 END"}));
  RunResult r = sb.run(
      "korvatex", "<F1><F10>prog<ENTER><ENTER><TICKS 1><SNAP>xN<ENTER><F1><SNAP><SPACE><SNAP>");
  ASSERT_GE(r.snapshots.size(), 3u);
  const Snapshot& wait = r.snapshots[0];
  EXPECT_EQ(wait.line(5),
            std::string(14, ' ') + "BASIC PROGRAM INPUT FILE WILL BE ...... PROG.BAS");
  EXPECT_EQ(wait.line(7),
            std::string(14, ' ') + "CROSS REFERENCE OUTPUT FILE WILL BE ... PROG.REF");
  EXPECT_EQ(wait.line(11),
            std::string(12, ' ') + "THE FIRST LINE OF EACH BASIC PROGRAM STATEMENT AS IT IS");
  EXPECT_EQ(wait.line(12),
            std::string(11, ' ') + "BEING PROCESSED WILL BE SHOWN AT THE BOTTOM OF THE SCREEN");
  EXPECT_EQ(wait.line(16),
            std::string(14, ' ') + "   PRESS THE F10 KEY ANY TIME DURING PROCESSING");
  EXPECT_EQ(wait.line(17), std::string(14, ' ') + "     TO END PROCESSING AND RETURN TO MAIN MENU");
  std::string rule;
  for (int i = 0; i < 40; ++i) rule += i == 0 ? "-" : " -";
  EXPECT_EQ(wait.line(19), rule);
  // The first message is printed at row 21, where the processing screen
  // left the cursor.
  EXPECT_EQ(wait.line(21), "** CAUTION ** - STATEMENT NO.    10 CONTAINS A COMMAND...  RUN");
  EXPECT_EQ(wait.line(25), kSpaceWait);
  // Letters, Enter and function keys other than F10 leave the wait alone.
  EXPECT_EQ(r.snapshots[1].rows, wait.rows);
  EXPECT_TRUE(isMainMenu(r.snapshots[2]));
}

TEST(ProcessingEndCoverage, SelectionsAreClearedAfterACompletedRun) {
  Sandbox sb;
  sb.write("PROG.BAS", lines({"10 END"}));
  RunResult r = sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><TICKS 1><ATTRS><F10>");
  // Nothing is selected any more, so F10 ends the program.
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_FALSE(r.snapshots.empty());
  const Snapshot& menu = r.snapshots[0];
  ASSERT_TRUE(isMainMenu(menu));
  for (int key : {1, 2, 3, 4, 10})
    EXPECT_EQ(menu.attr(key == 10 ? 19 : 2 * key + 9, 12), 0x17) << "F" << key;
}

TEST(LevelOptionCoverage, LevelOneTakesItsWordsOutForThatRunOnly) {
  // Three runs in one session: each menu entry loads the table afresh.
  Sandbox sb;
  sb.write("PROG.BAS", lines({"10 T=TIMER:MKDIR \"A\"", "20 END"}));
  RunResult r = sb.run("korvatex",
                       "<F1><F10>prog/1<ENTER>one<ENTER><TICKS 1><SNAP>"
                       "<F1><F10>prog<ENTER>two<ENTER><TICKS 1><SNAP><SPACE>"
                       "<F1><F10>prog/3<ENTER>three<ENTER><TICKS 1><SNAP><SPACE>");
  ASSERT_GE(r.snapshots.size(), 3u);
  EXPECT_TRUE(isMainMenu(r.snapshots[0])) << "level 1: no caution, no wait";
  EXPECT_EQ(r.snapshots[1].line(25), kSpaceWait);
  EXPECT_TRUE(r.snapshots[1].contains("CONTAINS A COMMAND...  MKDIR"));
  EXPECT_EQ(r.snapshots[2].line(25), kSpaceWait);
  EXPECT_TRUE(isMainMenu(r.last()));
  struct Case {
    const char* file;
    int type;  // of TIMER and MKDIR
  };
  const Case cases[] = {
      {"ONE.REF", kTypeSingle}, {"TWO.REF", kTypeReservedWord}, {"THREE.REF", kTypeReservedWord}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    XrefFacts facts = readXref(sb, c.file);
    EXPECT_EQ(facts.types["TIMER "], c.type);
    EXPECT_EQ(facts.types["MKDIR "], c.type);
    EXPECT_EQ(facts.types["END "], kTypeReservedWord);
  }
}

TEST(ReplacementQuestionCoverage, OnlyYAndNAnswerInEitherCase) {
  Sandbox sb;
  sb.write("PROG.BAS", lines({"10 A=1"}));
  sb.write("PROG.REF", "old contents");
  const std::string question = "Do you want to select a different file name (Y/N)?";
  RunResult r = sb.run(
      "korvatex", "<F1><F10>prog<ENTER><ENTER>x1<ENTER><SPACE><F1><SNAP>y<SNAP><ENTER><SNAP>n");
  ASSERT_GE(r.snapshots.size(), 4u);
  const Snapshot& asked = r.snapshots[0];
  // The other keys are ignored and nothing is echoed after the question.
  EXPECT_EQ(asked.line(asked.row), question);
  EXPECT_EQ(occurrences(asked, question), 1);
  const Snapshot& again = r.snapshots[1];
  EXPECT_EQ(again.line(again.row), "What will cross reference file name be? [PROG.REF]");
  const Snapshot& askedAgain = r.snapshots[2];
  EXPECT_EQ(askedAgain.line(askedAgain.row), question);
  EXPECT_TRUE(isMainMenu(r.last()));
  EXPECT_EQ(sb.read("PROG.REF").substr(0, 30), "Quillmark Systems VKT Utility ");
}

TEST(DialogueCoverage, AnEmptyAnswerAsksAgain) {
  struct Case {
    const char* script;
    const char* prompt;
  };
  const Case cases[] = {
      {"<F1><F10><ENTER><ENTER>", "What is BASIC program file name? [.BAS]"},
      {"<F2><F10><ENTER>", "What is BASIC program file name? [.BAS]"},
      {"<F3><F10><ENTER><ENTER>", "What is cross reference file name? [.REF]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Sandbox sb;
    RunResult r = sb.run("korvatex", c.script);
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_FALSE(r.snapshots.empty());
    const Snapshot& s = r.last();
    int enters = occurrences(std::string(c.script), "<ENTER>");
    EXPECT_EQ(occurrences(s, c.prompt), enters + 1);
    EXPECT_EQ(s.line(s.row), c.prompt);
    EXPECT_EQ(s.line(s.row - 1), "");
    EXPECT_EQ(s.line(s.row - 2), c.prompt);
  }
}

TEST(SourceFileCoverage, EveryFormOfTextFileIsReadWhole) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> definitions;
    std::string lastName;  // recorded from the end of the file; empty: none
  };
  std::string longLine = "10 A=";
  for (int i = 0; i < 150; ++i) longLine += "1+";
  longLine += "LAST";
  const Case cases[] = {
      {"1Ah inside a line",
       "10 A=1\x1a"
       "B\r\n20 C=2\r\n\x1a",
       {10, 20},
       "C "},
      {"1Ah at a line start ends the file",
       "10 A=1\r\n\x1a"
       "20 C=2\r\n",
       {10},
       ""},
      {"line feeds only", "10 A=1\n20 C=2\n", {10, 20}, "C "},
      {"no line end after the last line", "10 A=1\r\n20 C=2", {10, 20}, "C "},
      {"lone line feed inside a PC line", "10 A=1\n20 C=2\r\n30 END\r\n\x1a", {10, 30}, "C "},
      {"line of over 255 characters", longLine + "\r\n20 END\r\n\x1a", {10, 20}, "LAST"},
      {"line holding only its number", "100\r\n110 C=2\r\n\x1a", {100, 110}, "C "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    sb.write("PROG.BAS", c.bytes);
    RunResult r = sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><TICKS 1><SNAP>");
    ASSERT_FALSE(r.snapshots.empty());
    EXPECT_TRUE(isMainMenu(r.snapshots[0]));
    EXPECT_FALSE(anySnapshot(r, [](const Snapshot& s) { return s.contains("Error"); }));
    XrefFacts facts = readXref(sb, "PROG.REF");
    EXPECT_EQ(facts.definitions, c.definitions);
    if (!c.lastName.empty()) {
      EXPECT_EQ(facts.types.count(c.lastName), 1u);
    }
    EXPECT_EQ(facts.types.count("C "), c.lastName == "C " ? 1u : 0u);
  }
}

TEST(SourceFileCoverage, TheListingKeepsTheLinesAfterAStray1Ah) {
  Sandbox sb;
  sb.write("PROG.BAS",
           "10 A=1\x1a"
           "B\r\n20 C=2\r\n\x1a");
  RunResult r =
      sb.run("korvatex", "<F2><F10>prog<ENTER><SPACE><SPACE>", {"--printer", sb.path("out.prn")});
  EXPECT_EQ(r.exitCode, 3);
  std::string paper = sb.read("out.prn");
  EXPECT_NE(paper.find("   10 A=1\x1a"
                       "B\r\n"),
            std::string::npos);
  EXPECT_NE(paper.find("   20 C=2\r\n"), std::string::npos);
  EXPECT_EQ(paperLines(paper), 66);
}

// A program with entries in all four sections of the report.
std::string fourSectionProgram() {
  return lines({"10 OPEN \"X.DAT\" FOR INPUT AS 1", "20 A=1:GOTO 10"});
}

const char* kSectionTitles[] = {"Statement    Reference", "Reserved Word    Reference",
                                "Variable         Reference", "I/O Related      Reference"};

// A space at every wait, each followed by more than the half second of the
// pager's double press; ten of them see any course of the lister through.
std::string singleSpaces(int n) {
  std::string s = "<TICKS 1>";  // lets the pause at processing start go by
  for (int i = 0; i < n; ++i) s += "<SNAP><SPACE><TICKS 10>";
  return s + "<SNAP>";
}

TEST(ListerCourseCoverage, EveryChoiceOfTheListerActions) {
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
    EXPECT_EQ(paperLines(paper), 66 * ((c.listing ? 1 : 0) + c.reportPages));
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

TEST(ListerCourseCoverage, PrinterOnlyReportLeavesTheScreenAsItIs) {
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
  EXPECT_EQ(paperLines(sb.read("out.prn")), 4 * 66);
}

TEST(ListerCourseCoverage, F10WhilePrintingReturnsAfterTheConfirmation) {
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
      EXPECT_GT(paperLines(paper), 0);
      EXPECT_NE(paperLines(paper) % 66, 0);
    } else {
      // Neither the printer check nor any line reached the printer.
      EXPECT_EQ(paper, "");
    }
  }
}

TEST(ListerCourseCoverage, TheListerPassesOverFilesOfOthersAndEmptyOnes) {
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

TEST(DialogueCoverage, ACrossReferenceNameOnADriveThatIsNotReady) {
  const std::string message =
      "Disk not ready.  Insert disk and/or close door; press space bar to continue";
  const char* scripts[] = {
      "<F1><F10>prog<ENTER>q:x<ENTER>",  // the test whether it exists
      "<F3><F10>q:prog<ENTER>",          // the test of its header
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    Sandbox sb;
    sb.write("PROG.BAS", lines({"10 A=1"}));
    RunResult r = sb.run("korvatex", std::string(script) + "<SNAP>x<SPACE><SNAP><F10><SNAP>");
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_GE(r.snapshots.size(), 3u);
    EXPECT_EQ(occurrences(r.snapshots[0], message), 1);
    EXPECT_EQ(occurrences(r.snapshots[1], message), 2);  // the retry failed again
    EXPECT_TRUE(isMainMenu(r.snapshots[2]));
    EXPECT_FALSE(sb.exists("KO$VATEX.101"));
  }
}

TEST(ReportOptionCoverage, EachOptionLeavesOutItsSectionOnTheScreen) {
  struct Case {
    const char* answer;      // at the cross-reference prompt after processing
    std::vector<int> shown;  // indexes into kSectionTitles
  };
  const Case cases[] = {
      {"", {0, 1, 2, 3}},        {"/s", {1, 2, 3}},  {"/R", {0, 2, 3}},
      {"prog.ref/v", {0, 1, 3}}, {"\\i", {0, 1, 2}}, {"/SRV", {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Sandbox sb;
    sb.write("PROG.BAS", fourSectionProgram());
    RunResult r = sb.run("korvatex", std::string("<F1><F3><F10>prog<ENTER>") + c.answer +
                                         "<ENTER>" + singleSpaces(6));
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_FALSE(r.snapshots.empty());
    EXPECT_TRUE(isMainMenu(r.last()));
    for (int i = 0; i < 4; ++i) {
      bool expected = false;
      for (int k : c.shown) expected = expected || k == i;
      const std::string title = kSectionTitles[i];
      bool seen = anySnapshot(r, [&](const Snapshot& s) { return s.line(4) == title; });
      EXPECT_EQ(seen, expected) << title;
    }
    EXPECT_EQ(readXref(sb, "PROG.REF").definitions, (std::vector<int>{10, 20}));
  }
}

TEST(PagerCoverage, ContinuousModeAndItsEnd) {
  enum class End { Menu, PagerPrompt };
  struct Case {
    const char* what;
    const char* keys;  // at the first screen pause
    End end;
  };
  const Case cases[] = {
      {"double space runs to the end", "<SPACE><SPACE>", End::Menu},
      {"another key while running is dropped", "<SPACE><SPACE><WORK 30>x", End::Menu},
      {"one space while running stops at the page end", "<SPACE><SPACE><WORK 30><SPACE>",
       End::PagerPrompt},
      {"F10 at the pause returns at once", "<F10>", End::Menu},
  };
  std::string program;
  for (int n = 1; n <= 100; ++n) program += std::to_string(10 * n) + " END\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox sb;
    sb.write("PROG.BAS", program + "\x1a");
    RunResult r = sb.run("korvatex", std::string("<F1><F3><F10>prog<ENTER><ENTER>") + c.keys);
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_FALSE(r.snapshots.empty());
    const Snapshot& last = r.last();
    if (c.end == End::Menu) {
      EXPECT_TRUE(isMainMenu(last));
      // The screen report alone asks for no printing-complete confirmation.
      EXPECT_FALSE(
          anySnapshot(r, [](const Snapshot& s) { return s.line(25) == kPrintingComplete; }));
    } else {
      // Stopped at a later page: its title and 22 statements, the prompt.
      EXPECT_EQ(last.line(25), kPagerPrompt);
      EXPECT_EQ(last.line(1), kSectionTitles[0]);
      int first = std::stoi(last.line(2));
      EXPECT_GE(first, 200);  // not the first page
      for (int i = 0; i < 22; ++i) {
        std::string n = std::to_string(first + 10 * i);
        EXPECT_EQ(last.line(2 + i), std::string(5 - n.size(), ' ') + n);
      }
    }
  }
}

TEST(PagerCoverage, TheContinuousPromptStaysWhileTheReportRuns) {
  std::string program;
  for (int n = 1; n <= 100; ++n) program += std::to_string(10 * n) + " END\r\n";
  Sandbox sb;
  sb.write("PROG.BAS", program + "\x1a");
  RunResult r = sb.run("korvatex", "<F1><F3><F10>prog<ENTER><ENTER><SPACE><SPACE><WORK 40><SNAP>");
  ASSERT_GE(r.snapshots.size(), 2u);
  bool seen = anySnapshot(r, [](const Snapshot& s) {
    return s.line(25) == kContinuousPrompt && s.contains(kSectionTitles[0]);
  });
  EXPECT_TRUE(seen);
  EXPECT_TRUE(isMainMenu(r.last()));
}

TEST(ListerRecoveryCoverage, PromptsRetryAndAHeldF10Returns) {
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
