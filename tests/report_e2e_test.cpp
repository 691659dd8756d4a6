// The cross-reference report on the screen through the real programs: the
// report options that leave out sections, and the screen pager's
// continuous mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness.h"

namespace korva::test {
namespace {

const std::string kPagerPrompt =
    "F10/Cancel    Space Bar/Continue: Once to end of page   Twice to end of report";
const std::string kContinuousPrompt =
    "    Press F10 to Cancel          Press Space Bar once to stop at end of page";

TEST(ReportOptionEndToEnd, EachOptionLeavesOutItsSectionOnTheScreen) {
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
    // Goes over the four titles, not just those in `shown`, so a section that appears although its
    // option drops it fails the test too.
    for (int i = 0; i < 4; ++i) {
      bool expected = false;
      for (int k : c.shown) expected = expected || k == i;
      const std::string title = kSectionTitles[i];
      bool seen = anySnapshot(r, [&](const Snapshot& s) { return s.line(4) == title; });
      EXPECT_EQ(seen, expected) << title;
    }
    // The options act on the screen alone: PROG.REF still has to give both lines, even after /SRV.
    EXPECT_EQ(readXref(sb, "PROG.REF").definitions, (std::vector<int>{10, 20}));
  }
}

TEST(PagerEndToEnd, ContinuousModeAndItsEnd) {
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
    // Status 3 goes with both ends, the menu and the pager prompt, so the last screen has to tell
    // them apart.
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
      // stoi skips the blanks before the number. At 22 lines to a page the second page starts at
      // 230, which passes the bound of 200.
      int first = std::stoi(last.line(2));
      EXPECT_GE(first, 200);  // not the first page
      for (int i = 0; i < 22; ++i) {
        std::string n = std::to_string(first + 10 * i);
        // Numbers stand right-aligned in five columns, so 230 is expected after two blanks.
        EXPECT_EQ(last.line(2 + i), std::string(5 - n.size(), ' ') + n);
      }
    }
  }
}

TEST(PagerEndToEnd, TheContinuousPromptStaysWhileTheReportRuns) {
  std::string program;
  for (int n = 1; n <= 100; ++n) program += std::to_string(10 * n) + " END\r\n";
  Sandbox sb;
  sb.write("PROG.BAS", program + "\x1a");
  // No key comes between the second space and <SNAP>, so nothing has asked the report to stop when
  // the picture is taken.
  RunResult r = sb.run("korvatex", "<F1><F3><F10>prog<ENTER><ENTER><SPACE><SPACE><WORK 40><SNAP>");
  ASSERT_GE(r.snapshots.size(), 2u);
  bool seen = anySnapshot(r, [](const Snapshot& s) {
    return s.line(25) == kContinuousPrompt && s.contains(kSectionTitles[0]);
  });
  EXPECT_TRUE(seen);
  EXPECT_TRUE(isMainMenu(r.last()));
}

}  // namespace
}  // namespace korva::test
