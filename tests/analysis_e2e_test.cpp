// Source analysis through the real analyser: the status line, the
// full-screen stops and the diagnostics on the processing screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness.h"

namespace korva::test {
namespace {

const char* kMenuTitle = "SELECT CHOICE OF ACTION(S) AS FOLLOWS";
const std::string kF10Notice = "                   (PRESS F10 KEY TO RETURN TO MAIN MENU)";

// Processes PROG.BAS (with the option suffix given), accepting the default
// cross-reference name; then the rest of the script.
std::string processScript(const std::string& options, const std::string& rest) {
  return "<F1><F10>prog" + options + "<ENTER><ENTER><TICKS 1>" + rest;
}

std::string lines(std::initializer_list<std::string> text) {
  std::string out;
  for (const auto& l : text) out += l + "\r\n";
  return out + "\x1a";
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
    sb.write("PROG.BAS", lines({"10 A=1", "20 RUN", c.line, "40 END"}));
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
  sb.write("PROG.BAS", lines({"10 A=1", "PRINT A", "", "20 END"}));
  RunResult plain = sb.run("korvatex", processScript("", "<SNAP><F10><TICKS 1><SNAP>"));
  ASSERT_FALSE(plain.snapshots.empty());
  EXPECT_EQ(plain.snapshots[0].line(12), std::string(24, ' ') + "DIRECT STATEMENT IN FILE");
  EXPECT_EQ(plain.snapshots[0].line(25), "PRINT A");

  Sandbox withN;
  withN.write("PROG.BAS", lines({"10 A=1", "PRINT A", "", "20 END"}));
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

}  // namespace
}  // namespace korva::test
