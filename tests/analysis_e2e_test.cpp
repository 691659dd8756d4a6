// Source analysis through the real analyser: the status line, the
// full-screen stops, the diagnostics on the processing screen, the level
// option's reserved words and every form of source text file.
#include <gtest/gtest.h>

#include <string>

#include "formats/xref/xref_layout.h"
#include "tests/harness.h"

namespace korva::test {
namespace {

const std::string kF10Notice = "                   (PRESS F10 KEY TO RETURN TO MAIN MENU)";

// Processes PROG.BAS (with the option suffix given), accepting the default
// cross-reference name; then the rest of the script.
std::string processScript(const std::string& options, const std::string& rest) {
  return "<F1><F10>prog" + options + "<ENTER><ENTER><TICKS 1>" + rest;
}

TEST(AnalysisEndToEnd, FatalStopShowsTheLineCutTo79AndWaitsForF10) {
  struct Case {
    std::string line;
    const char* message;
  };
  const std::string longText(100, 'X');
  const Case cases[] = {
      {"65530 REM " + longText, "INVALID STATEMENT NUMBER"},
      {"PRINT " + longText, "DIRECT STATEMENT IN FILE"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    sb.write("PROG.BAS", textFile({"10 A=1", "20 RUN", c.line, "40 END"}));
    RunResult r = sb.run("korvatex", processScript("", "<SNAP>x<SPACE><F10><TICKS 1><SNAP>"));
    ASSERT_GE(r.snapshots.size(), 2u) << r.output;
    const Snapshot& stop = r.snapshots[0];
    EXPECT_EQ(stop.line(12), std::string(24, ' ') + c.message);
    EXPECT_EQ(stop.line(24), kF10Notice);
    EXPECT_EQ(stop.line(25), c.line.substr(0, 79));
    // The screen was cleared: nothing of the processing screen or of the
    // caution for statement 20 is left.
    for (int row = 1; row <= 11; ++row) EXPECT_EQ(stop.line(row), "") << row;
    EXPECT_FALSE(stop.contains("CAUTION"));
    // Keys other than F10 are discarded; F10 returns to the main menu.
    EXPECT_TRUE(r.snapshots[1].contains(kMenuTitle));
  }
}

TEST(AnalysisEndToEnd, TheNOptionContinuesUnnumberedLines) {
  Sandbox sb;
  sb.write("PROG.BAS", textFile({"10 A=1", "PRINT A", "", "20 END"}));
  RunResult plain = sb.run("korvatex", processScript("", "<SNAP><F10><TICKS 1><SNAP>"));
  ASSERT_FALSE(plain.snapshots.empty());
  EXPECT_EQ(plain.snapshots[0].line(12), std::string(24, ' ') + "DIRECT STATEMENT IN FILE");
  EXPECT_EQ(plain.snapshots[0].line(25), "PRINT A");

  Sandbox withN;
  withN.write("PROG.BAS", textFile({"10 A=1", "PRINT A", "", "20 END"}));
  RunResult r = withN.run("korvatex", processScript("/N", "<SNAP>"));
  ASSERT_FALSE(r.snapshots.empty());
  EXPECT_FALSE(r.snapshots[0].contains("DIRECT STATEMENT IN FILE"));
  EXPECT_TRUE(r.last().contains(kMenuTitle)) << r.output;
}

TEST(AnalysisEndToEnd, DiagnosticsScrollUpFromRow21) {
  Sandbox sb;
  std::string text;
  for (int n = 1; n <= 30; ++n) text += std::to_string(n * 10) + " RUN\r\n";
  sb.write("PROG.BAS", text + "\x1a");
  RunResult r = sb.run("korvatex", processScript("", "<SNAP><SPACE>"));
  ASSERT_FALSE(r.snapshots.empty());
  const Snapshot& s = r.snapshots[0];
  auto caution = [](int n) {
    std::string number = std::to_string(n);
    return "** CAUTION ** - STATEMENT NO. " + std::string(5 - number.size(), ' ') + number +
           " CONTAINS A COMMAND...  RUN";
  };
  // Thirty messages from row 21 on: the earliest have scrolled away with
  // the top of the processing screen, the latest follow each other.
  EXPECT_FALSE(s.contains(caution(10)));
  EXPECT_FALSE(s.contains("BASIC PROGRAM INPUT FILE WILL BE"));
  int previousRow = 0;
  for (int n = 200; n <= 300; n += 10) {
    int row = 0;
    for (int r2 = 1; r2 <= 24; ++r2) {
      if (s.line(r2) == caution(n)) row = r2;
    }
    ASSERT_GT(row, previousRow) << "statement " << n;
    if (previousRow != 0) {
      EXPECT_EQ(row, previousRow + 1);
    }
    previousRow = row;
  }
}

TEST(LevelOptionEndToEnd, LevelOneTakesItsWordsOutForThatRunOnly) {
  // Three runs in one session: each menu entry loads the table afresh.
  Sandbox sb;
  sb.write("PROG.BAS", textFile({"10 T=TIMER:MKDIR \"A\"", "20 END"}));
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

TEST(SourceFileEndToEnd, EveryFormOfTextFileIsReadWhole) {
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

}  // namespace
}  // namespace korva::test
