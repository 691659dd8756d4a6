// The lister through the real programs in headless mode: the screen report
// page by page, the return to the analyser's main menu without the banner,
// the whole cycle from the analyser, and the hand-off failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/xref/xref_test_file.h"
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

bool isMainMenu(const Snapshot& s) {
  return s.contains("SELECT CHOICE OF ACTION(S) AS FOLLOWS");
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
  EXPECT_EQ(paper.substr(0, 2), "\xff\r");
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

}  // namespace
}  // namespace korva::test
