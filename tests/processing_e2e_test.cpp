// Processing through the real analyser, watched in the middle of the work
// with <WORK 1><SNAP>: the status line shows each source line and the
// progress lines of every flush; at the end the processing screen and the
// wait for the space bar after diagnostics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness.h"

namespace korva::test {
namespace {

std::string processScript(int snapshots) {
  std::string script = "<F1><F10>prog<ENTER><ENTER>";
  for (int i = 0; i < snapshots; ++i) script += "<WORK 1><SNAP>";
  return script;
}

// Row 25 of every snapshot, in order, without repeats; the blinking stars
// beside a progress line (columns 2 and 74) are taken out.
std::vector<std::string> statusLines(const RunResult& r) {
  std::vector<std::string> seen;
  for (const auto& s : r.snapshots) {
    std::string line = s.rows[24];
    for (size_t col : {1u, 73u})
      if (line.compare(col, 5, "* * *") == 0) line.replace(col, 5, "     ");
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (seen.empty() || seen.back() != line) seen.push_back(line);
  }
  return seen;
}

bool sawLine(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l == text) return true;
  return false;
}

TEST(ProcessingEndToEnd, StatusLineShowsEachLineCutTo79) {
  Sandbox sb;
  std::string longLine = "20 PRINT \"" + std::string(120, 'Y') + "\"";
  sb.write("PROG.BAS", "10 A=1\r\n" + longLine + "\r\n30 END\r\n\x1a");
  RunResult r = sb.run("korvatex", processScript(200));
  auto lines = statusLines(r);
  EXPECT_TRUE(sawLine(lines, "10 A=1"));
  EXPECT_TRUE(sawLine(lines, longLine.substr(0, 79)));
  EXPECT_TRUE(sawLine(lines, "30 END"));
}

TEST(ProcessingEndToEnd, OneBatchShowsTheFinalProgressLinesWithWriting) {
  Sandbox sb;
  sb.write("PROG.BAS", "10 A=1\r\n20 GOTO 10\r\n\x1a");
  RunResult r = sb.run("korvatex", processScript(200));
  auto lines = statusLines(r);
  const std::string twelve(12, ' '), seven(7, ' ');
  const std::string x = "ALL STATEMENTS PROCESSED - ";
  EXPECT_TRUE(sawLine(lines, twelve + x + "SORTING STATEMENT REFERENCES"));
  EXPECT_TRUE(sawLine(lines, twelve + x + "SORTING VARIABLE  REFERENCES"));
  EXPECT_TRUE(sawLine(lines, seven + x + "WRITING VARIABLE  REFERENCES ONTO DISK"));
  EXPECT_TRUE(sawLine(lines, seven + x + "WRITING STATEMENT REFERENCES ONTO DISK"));
  for (const auto& l : lines) EXPECT_EQ(l.find("INTERMEDIATE"), std::string::npos) << l;
  for (const auto& l : lines) EXPECT_EQ(l.find("MERGING"), std::string::npos) << l;
}

TEST(ProcessingEndToEnd, LaterFlushesMerge) {
  // 900 distinct names in 30 lines: the name count passes 800, so the
  // batch is flushed before the end of the program.
  std::string program;
  for (int line = 0; line < 30; ++line) {
    program += std::to_string(10 * (line + 1)) + " A=";
    for (int v = 0; v < 30; ++v) program += "V" + std::to_string(line * 30 + v) + "+";
    program += "1\r\n";
  }
  Sandbox sb;
  sb.write("PROG.BAS", program + "\x1a");
  RunResult r = sb.run("korvatex", processScript(1500));
  auto lines = statusLines(r);
  const std::string seven(7, ' ');
  EXPECT_TRUE(
      sawLine(lines, seven + "INTERMEDIATE  PROCESSING - WRITING VARIABLE  REFERENCES ONTO DISK"));
  EXPECT_TRUE(
      sawLine(lines, seven + "ALL STATEMENTS PROCESSED - MERGING VARIABLE  REFERENCES ONTO DISK"));
  EXPECT_TRUE(
      sawLine(lines, seven + "ALL STATEMENTS PROCESSED - MERGING STATEMENT REFERENCES ONTO DISK"));
  std::string ref = sb.read("PROG.REF");
  ASSERT_GE(ref.size(), 128u);
  EXPECT_NE(ref.substr(30, 2), "XX");  // complete
}

TEST(ProcessingEndToEnd, DiagnosticsScrollUpFromRow21WhileRow25KeepsTheLine) {
  Sandbox sb;
  std::string program;
  for (int n = 1; n <= 6; ++n) program += std::to_string(n * 10) + " RUN\r\n";
  sb.write("PROG.BAS", program + "70 END\r\n\x1a");
  RunResult r = sb.run("korvatex", processScript(200));
  const std::string caution = "** CAUTION ** - STATEMENT NO.    ";
  bool checked = false;
  for (const auto& s : r.snapshots) {
    if (s.line(25) != "70 END") continue;
    // Six cautions: the first printed at row 21; from the fourth on each
    // line end scrolls rows 1 to 24, leaving the cursor on an empty row 24.
    EXPECT_EQ(s.line(18), caution + "10 CONTAINS A COMMAND...  RUN");
    EXPECT_EQ(s.line(23), caution + "60 CONTAINS A COMMAND...  RUN");
    EXPECT_EQ(s.line(24), "");
    checked = true;
    break;
  }
  EXPECT_TRUE(checked);
}

TEST(ProcessingEndToEnd, AProgramTooLargeForTheFileStopsWithAnErrorAndReturnsToTheMenu) {
  // 33,000 definitions: more statement items than the file can count.
  std::string program;
  for (int n = 1; n <= 33000; ++n) program += std::to_string(n) + " END\r\n";
  Sandbox sb;
  sb.write("PROG.BAS", program + "\x1a");
  // <TICKS 1> keeps the first snapshot for the error's wait (the pause at
  // processing start would take it otherwise).
  RunResult r = sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><TICKS 1><SNAP><SPACE><F10><SNAP>");
  ASSERT_GE(r.snapshots.size(), 2u);
  EXPECT_TRUE(
      r.snapshots[0].contains("Error   6  has occurred.  See the BASIC manual for explanation."));
  EXPECT_TRUE(r.snapshots[1].contains("SELECT CHOICE OF ACTION(S) AS FOLLOWS"));
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(sb.read("PROG.REF").substr(30, 2), "XX");  // never looks complete
}

TEST(ProcessingEndToEnd, TheStarsBlinkBesideTheProgressLine) {
  Sandbox sb;
  sb.write("PROG.BAS", "10 END\r\n\x1a");
  std::string script = "<F1><F10>prog<ENTER><ENTER>";
  for (int i = 0; i < 200; ++i) script += "<WORK 1><ATTRS>";
  RunResult r = sb.run("korvatex", script);
  bool seen = false;
  for (const auto& s : r.snapshots) {
    if (s.attrs.empty() || s.rows[24].find("* * *") == std::string::npos) continue;
    seen = true;
    EXPECT_EQ(s.line(25).substr(1, 5), "* * *");
    EXPECT_TRUE(s.attr(25, 2) & 0x80) << "blinking";
    EXPECT_TRUE(s.attr(25, 74) & 0x80) << "blinking";
  }
  EXPECT_TRUE(seen);
}

// Snapshots at the first hundred looks at the keyboard during processing,
// so that messages are seen even when the screen changes right after.
std::string watchedProcessing(const std::string& typedName) {
  std::string script = "<F1><F10>" + typedName + "<ENTER><ENTER>";
  for (int i = 0; i < 100; ++i) script += "<WORK 1><SNAP>";
  return script;
}

TEST(ProcessingEndToEnd, TheSpaceBarWaitFollowsOnlyCountedDiagnostics) {
  struct Case {
    const char* what;
    std::string program;
    std::string message;  // shown at some moment; empty: none
    bool waits;
  };
  const Case cases[] = {
      {"command caution", textFile({"10 RUN", "20 END"}),
       "** CAUTION ** - STATEMENT NO.    10 CONTAINS A COMMAND...  RUN", true},
      {"syntax error", textFile({"10 COMMON A, PRINT"}), "SYNTAX ERROR IN STATEMENT  10", true},
      {"missing parameter", textFile({"10 CHAIN \"X\",,ALL,DELETE"}),
       "MISSING PARAMETER IN STATEMENT  10", true},
      {"invalid parameter", textFile({"10 DEF FN"}), "INVALID PARAMETER IN STATEMENT  10", true},
      {"incomplete literal only", textFile({"10 OPEN \"ABC", "20 END"}),
       "INCOMPLETE CHARACTER STRING IN STATEMENT \"ABC", false},
      {"incomplete literal and a caution", textFile({"10 OPEN \"ABC", "20 RUN"}),
       "INCOMPLETE CHARACTER STRING IN STATEMENT \"ABC", true},
      {"no diagnostic", textFile({"10 A=1", "20 GOTO 10"}), "", false},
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

TEST(ProcessingEndToEnd, ProcessingScreenStaysUntilTheSpaceBar) {
  Sandbox sb;
  sb.write("PROG.BAS", textFile({"10 RUN", "20 END"}));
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

TEST(ProcessingEndToEnd, SelectionsAreClearedAfterACompletedRun) {
  Sandbox sb;
  sb.write("PROG.BAS", textFile({"10 END"}));
  RunResult r = sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><TICKS 1><ATTRS><F10>");
  // Nothing is selected any more, so F10 ends the program.
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_FALSE(r.snapshots.empty());
  const Snapshot& menu = r.snapshots[0];
  ASSERT_TRUE(isMainMenu(menu));
  for (int key : {1, 2, 3, 4, 10})
    EXPECT_EQ(menu.attr(key == 10 ? 19 : 2 * key + 9, 12), 0x17) << "F" << key;
}

}  // namespace
}  // namespace korva::test
