// The analyser's start-up, banner and main menu, through the real program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "formats/xref/xref_constants.h"
#include "tests/harness.h"

namespace korva::test {
namespace {

constexpr int kNormal = 0x17;     // 7 on 1
constexpr int kHighlight = 0x71;  // colour profile: 1 on 7

// The menu's heading row as it stands from column 10.
const char* kMenuTitleRow = "  . . . . SELECT CHOICE OF ACTION(S) AS FOLLOWS . . . .";

// The attribute of the first cell of a function key's label (column 12).
int labelAttr(const Snapshot& s, int key) {
  return s.attr(key == 10 ? 19 : 2 * key + 9, 12);
}

TEST(MenuEndToEnd, BannerThenMenu) {
  Sandbox sb;
  RunResult r = sb.run("korvatex", "<SNAP>");
  EXPECT_EQ(r.exitCode, 3);  // the script ran out at the menu
  ASSERT_EQ(r.snapshots.size(), 2u);
  const Snapshot& banner = r.snapshots[0];
  EXPECT_EQ(banner.line(6), std::string(36, ' ') + "KORVATEX");
  EXPECT_EQ(banner.line(8), std::string(20, ' ') + "PROGRAM SYMBOLS INDEX UTILITY   Version 1.05");
  const Snapshot& menu = r.snapshots[1];
  EXPECT_EQ(menu.line(5), std::string(9, ' ') + kMenuTitleRow);
  EXPECT_EQ(menu.line(11), std::string(9, ' ') + "    F1          PROCESS BASIC SOURCE PROGRAM");
  EXPECT_EQ(menu.line(19),
            std::string(9, ' ') + "    F10         PERFORM SELECTED ACTION(S) OR EXIT PROGRAM");
}

TEST(MenuEndToEnd, FunctionKeysToggleTheirLabels) {
  Sandbox sb;
  RunResult r = sb.run("korvatex", "<F1><F3><ATTRS><F1><ATTRS>");
  ASSERT_GE(r.snapshots.size(), 2u);
  const Snapshot& both = r.snapshots[0];
  EXPECT_EQ(labelAttr(both, 1), kHighlight);
  EXPECT_EQ(labelAttr(both, 3), kHighlight);
  EXPECT_EQ(labelAttr(both, 2), kNormal);
  EXPECT_EQ(both.line(11).substr(11, 6), "  F1  ");
  const Snapshot& again = r.snapshots[1];
  EXPECT_EQ(labelAttr(again, 1), kNormal);
  EXPECT_EQ(labelAttr(again, 3), kHighlight);
}

TEST(MenuEndToEnd, OtherKeysDoNothing) {
  Sandbox sb;
  RunResult r = sb.run("korvatex", "<F5><F6><F7><F8><F9><ESC><ENTER>ab <BS><ATTRS>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.snapshots.size(), 1u);
  const Snapshot& s = r.snapshots[0];
  EXPECT_EQ(s.line(5), std::string(9, ' ') + kMenuTitleRow);
  for (int key : {1, 2, 3, 4, 10}) EXPECT_EQ(labelAttr(s, key), kNormal) << "F" << key;
}

TEST(MenuEndToEnd, KeysTypedDuringTheBannerAreDiscarded) {
  Sandbox sb;
  RunResult r = sb.run("korvatex", "<AHEAD><F1><F10></AHEAD><F5><ATTRS>");
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_GE(r.snapshots.size(), 1u);
  EXPECT_EQ(labelAttr(r.snapshots[0], 1), kNormal);
}

TEST(MenuEndToEnd, F10WithNothingSelectedEndsTheProgram) {
  Sandbox sb;
  RunResult r = sb.run("korvatex", "<F10>");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_FALSE(r.snapshots.empty());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.last().line(row), "") << row;
}

TEST(MenuEndToEnd, ForeignHandOffFilesAreLeftAloneAndTheBannerShows) {
  Sandbox sb;
  sb.write("KO$VATEX.101", "a letter to myself\r\n\x1a");
  sb.write("KO$VATEX.102", "\"another program's file\",1\r\n\x1a");
  RunResult r = sb.run("korvatex", "<SNAP>");
  ASSERT_EQ(r.snapshots.size(), 2u);
  EXPECT_TRUE(r.snapshots[0].contains("KORVATEX"));
  EXPECT_EQ(sb.read("KO$VATEX.101"), "a letter to myself\r\n\x1a");
  EXPECT_EQ(sb.read("KO$VATEX.102"), "\"another program's file\",1\r\n\x1a");
  EXPECT_FALSE(sb.exists("KO$VATEX.103"));
}

TEST(MenuEndToEnd, ADirectoryOfTheHandOffNameIsPassedOver) {
  Sandbox sb;
  sb.makeDir("KO$VATEX.101");
  sb.write("KO$VATEX.102", std::string("\"") + kHandOffMagic + "\"\r\n\x1a");
  RunResult r = sb.run("korvatex", "<SNAP>");
  ASSERT_FALSE(r.snapshots.empty());
  EXPECT_FALSE(r.snapshots[0].contains("Error"));
  EXPECT_EQ(r.snapshots[0].line(5), std::string(9, ' ') + kMenuTitleRow);
  EXPECT_FALSE(sb.exists("KO$VATEX.102"));
  EXPECT_TRUE(sb.exists("KO$VATEX.101"));
}

TEST(MenuEndToEnd, TheReturnFileIsDeletedAndTheMenuShowsWithoutTheBanner) {
  Sandbox sb;
  sb.write("KO$VATEX.101", std::string("\"") + kHandOffMagic + "\"\r\n\x1a");
  RunResult r = sb.run("korvatex", "<SNAP>");
  EXPECT_FALSE(sb.exists("KO$VATEX.101"));
  ASSERT_FALSE(r.snapshots.empty());
  EXPECT_EQ(r.snapshots[0].line(5), std::string(9, ' ') + kMenuTitleRow);
  EXPECT_FALSE(r.snapshots[0].contains("PROGRAM SYMBOLS INDEX UTILITY"));
}

TEST(MenuEndToEnd, BadCommandLines) {
  Sandbox sb;
  EXPECT_EQ(sb.run("korvatex", "", {"--bogus"}).exitCode, 2);
  EXPECT_EQ(sb.run("korvatex", "", {"--clock", "yesterday"}).exitCode, 2);
  EXPECT_EQ(sb.run("korvatx1", "", {"--bogus"}).exitCode, 2);
}

// Runs the headless analyser in the sandbox with the script on standard
// input and the standard descriptors named in `closed` closed.
int runWithClosedDescriptors(const Sandbox& sb, const std::string& script,
                             const std::vector<int>& closed) {
  sb.write(".script", script);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(sb.dir().c_str()) != 0) _exit(120);
    int in = open(".script", O_RDONLY);
    if (in < 0) _exit(121);
    dup2(in, 0);
    close(in);
    for (int fd : closed) close(fd);
    alarm(60);
    execl(KORVATEX_BIN, KORVATEX_BIN, "--headless", "--clock", "03-07-1986 10:11:12",
          static_cast<char*>(nullptr));
    _exit(122);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A closed standard output or error must not become the descriptor of a
// file the programs open, or snapshots and messages would be written into
// the printer output or the cross-reference file.
TEST(MenuEndToEnd, ClosedStandardDescriptorsAreNotReusedForFiles) {
  std::string program;
  for (int n = 10; n <= 500; n += 10) program += std::to_string(n) + " PRINT 1\r\n";
  const std::vector<std::vector<int>> cases = {{1}, {2}, {1, 2}};
  for (const auto& closed : cases) {
    SCOPED_TRACE(closed.size() == 2 ? "1 and 2" : std::to_string(closed[0]));
    Sandbox sb;
    sb.write("BIG.BAS", program);
    int rc = runWithClosedDescriptors(sb, "<F2><F10>big<ENTER><SPACE><WORK 5><SNAP><SPACE><F10>",
                                      closed);
    EXPECT_EQ(rc, 0);
    std::string printed = sb.read("LPT1.PRN");
    EXPECT_NE(printed.find("PRINT 1"), std::string::npos);
    EXPECT_EQ(printed.find("--- screen"), std::string::npos);
  }
}

}  // namespace
}  // namespace korva::test
