// Report pages on both devices: whole printed pages of 66 lines also when a
// body line takes several printed lines, the screen pages and the pager.
#include "report/report_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faces/lister/lister_test_support.h"
#include "faces/lister/xref_report.h"

namespace korva {
namespace {

using test::biased;
using test::buildXref;
using test::kDef;
using test::ListerHarness;
using test::TestEntry;
using test::TestItem;

// Splits at CR LF and keeps an unfinished tail as a last line, so output that stops in mid-line
// still shows up in the line count.
std::vector<std::string> printedLines(const std::string& output) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = output.find("\r\n", start)) != std::string::npos; start = end + 2)
    out.push_back(output.substr(start, end - start));
  if (start < output.size()) out.push_back(output.substr(start));
  return out;
}

std::vector<int> refsFrom(int first, int count) {
  std::vector<int> refs;
  for (int i = 0; i < count; ++i) refs.push_back(first + i);
  return refs;
}

// Names of even length as recorded.
std::string recorded(std::string name) {
  if (name.size() % 2 != 0) name += ' ';
  return name;
}

// One table row for WholePages: the name becomes the suffix of the test's name and must be unique
// and alphanumeric, as GoogleTest requires; the entries go into the cross reference file.
struct LongLineCase {
  const char* name;
  std::vector<TestEntry> entries;
};

std::vector<LongLineCase> longLineCases() {
  std::vector<LongLineCase> cases;
  // 600 references: continuation lines reach the top of a page, where the
  // 30-character name put back in front of them ends the line at the tab.
  cases.push_back({"NamePutBackBeforeContinuation",
                   {{2, recorded(std::string(30, 'N')), "", refsFrom(1, 600)}}});
  // One short line first, so that a two-line name meets the last line of
  // a page.
  std::vector<TestEntry> wide{{5, "AAAA", "", {10}}};
  // The letters at 70 and 71 count up in base 26 and keep the names distinct and in ascending
  // order: i = 27 gives BB. At 100 characters each name needs two printed lines of 80 columns.
  for (int i = 0; i < 40; ++i) {
    std::string name(100, 'W');
    name[70] = static_cast<char>('A' + i / 26);
    name[71] = static_cast<char>('A' + i % 26);
    wide.push_back({5, name, "", {10, 20}});
  }
  cases.push_back({"NamesPastColumn80Wrap", wide});
  std::vector<TestEntry> arrays;
  for (int i = 0; i < 30; ++i) {
    std::string name = recorded(std::string("A") + static_cast<char>('A' + i) + "()");
    // Repeats of 8 characters stop at 12, so the text has 96 characters, more than an 80-column
    // line holds.
    std::string dims;
    while (dims.size() < 90) dims += "(10,20) ";
    arrays.push_back({4, name, dims, refsFrom(100, 12)});
  }
  cases.push_back({"LongDimensionTextOnItsOwnLine", arrays});
  std::vector<TestEntry> seventy;
  for (int i = 0; i < 60; ++i) {
    std::string name(70, 'S');
    name[68] = static_cast<char>('A' + i / 26);
    name[69] = static_cast<char>('A' + i % 26);
    seventy.push_back({5, name, "", refsFrom(1, 3)});
  }
  cases.push_back({"SeventyCharacterNamesKeepOneSlot", seventy});
  return cases;
}

class WholePages : public testing::TestWithParam<LongLineCase> {};

TEST_P(WholePages, EveryPrintedPageIsSixtySixLines) {
  ListerHarness h("");
  h.run.settings.printerReport = 1;
  h.run.settings.omitStatements = 1;
  // With the flag set the run would wait for the space bar, and the empty script has no key to
  // give.
  h.run.paperPromptFlag = false;
  h.useXref(buildXref({}, GetParam().entries));
  runXrefReport(h.run);
  std::vector<std::string> lines = printedLines(h.printer.output());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.size() % 66, 0u) << lines.size() << " printed lines";
  int pages = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    bool heading = lines[i].rfind("  BASIC Program file:", 0) == 0;
    EXPECT_EQ(heading, i % 66 == 0) << "line " << i + 1 << ": " << lines[i];
    pages += heading;
  }
  // The reserved-word and variable sections each take a page even when empty, so a third page
  // proves that one of them ran over a page end.
  EXPECT_GE(pages, 3);
  // No page carries text in its six foot lines.
  for (size_t i = 60; i < lines.size(); i += 66)
    for (size_t j = i; j < i + 6; ++j) EXPECT_EQ(lines[j], "") << "line " << j + 1;
}

INSTANTIATE_TEST_SUITE_P(LongLines, WholePages, testing::ValuesIn(longLineCases()),
                         [](const testing::TestParamInfo<LongLineCase>& i) {
                           return std::string(i.param.name);
                         });

TEST(PrintedNameLines, PutBackNameEndsAtTheTabAndTheReferencesFollowAtColumn17) {
  ListerHarness h("");
  h.run.settings.printerReport = 1;
  h.run.settings.omitStatements = 1;
  h.run.paperPromptFlag = false;
  std::string name(30, 'N');
  h.useXref(buildXref({}, {{2, name, "", refsFrom(1, 600)}}));
  runXrefReport(h.run);
  std::vector<std::string> lines = printedLines(h.printer.output());
  // The variable section's first page holds the first line (slots 4 to 9:
  // references 1 to 6) and 55 continuation lines (7 to 501); its second
  // page begins with the name put back and 502 to 510 below it.
  size_t top = 66 * 2 + 4;  // after the empty reserved-word page
  EXPECT_EQ(lines[top], name);
  std::string refs;
  // Nine references of seven columns, four blanks and three digits, after the 16 blanks: 16 + 63 =
  // 79 columns, within the 80 of the line.
  for (int r = 502; r <= 510; ++r) refs += "    " + std::to_string(r);
  EXPECT_EQ(lines[top + 1], std::string(16, ' ') + refs);
  EXPECT_EQ(lines[top + 2].substr(0, 23), std::string(20, ' ') + "511");
}

TEST(PrintedNameLines, NameLongerThanSeventyStandsAlone) {
  ListerHarness h("");
  h.run.settings.printerReport = 1;
  h.run.settings.omitStatements = 1;
  h.run.paperPromptFlag = false;
  std::string name(72, 'L');
  h.useXref(buildXref({}, {{5, name, "", refsFrom(10, 11)}}));
  runXrefReport(h.run);
  std::vector<std::string> lines = printedLines(h.printer.output());
  ASSERT_GT(lines.size(), 7u);
  EXPECT_EQ(lines[4], name);
  // Eleven references, 10 to 20: nine fill the first line and two go to the next.
  EXPECT_EQ(lines[5], std::string(16, ' ') +
                          "     10     11     12     13     14     15     16     17     18");
  EXPECT_EQ(lines[6], std::string(16, ' ') + "     19     20");
}

// --- the screen ---------------------------------------------------------

struct ScreenShot {
  std::vector<std::string> rows;  // 25 rows
};

// Each shot is a marker line followed by 25 rows, every row ended by a newline; the parser relies
// on that count. The rest of the marker line is skipped.
std::vector<ScreenShot> parseShots(const std::string& log) {
  std::vector<ScreenShot> shots;
  size_t at = 0;
  while ((at = log.find("--- screen ", at)) != std::string::npos) {
    at = log.find('\n', at) + 1;
    ScreenShot s;
    for (int r = 0; r < 25; ++r) {
      size_t end = log.find('\n', at);
      s.rows.push_back(log.substr(at, end - at));
      at = end + 1;
    }
    shots.push_back(s);
  }
  return shots;
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<TestItem> definedStatements(int count) {
  std::vector<TestItem> items;
  for (int i = 1; i <= count; ++i) items.push_back({biased(i), kDef});
  return items;
}

// Right-aligned in five columns, 42 as three blanks and 42. The number may have at most five
// digits, since the pad length is an unsigned difference.
std::string statementText(int n) {
  std::string digits = std::to_string(n);
  return std::string(5 - digits.size(), ' ') + digits;
}

// Without the trailing blank of the row on the screen, since it is compared with trimmed rows.
const char* kPagerPrompt =
    "F10/Cancel    Space Bar/Continue: Once to end of page   Twice to end of report";

TEST(ScreenReport, FirstPageShowsHeadingTitleAnd19LinesLaterPagesTitleAnd22) {
  // Ten ticks pass after each space, more than the nine-tick window, so each press goes on for one
  // page only. The script ends at the third screen, hence the expected ScriptExhausted.
  ListerHarness h("<SNAP><SPACE><TICKS 10><SNAP><SPACE><TICKS 10><SNAP>");
  h.run.settings.screenReport = 1;
  h.useXref(buildXref(definedStatements(19 + 22 + 5), {}));
  EXPECT_THROW(runXrefReport(h.run), ScriptExhausted);
  std::vector<ScreenShot> shots = parseShots(h.snapshots);
  ASSERT_GE(shots.size(), 3u);
  const ScreenShot& first = shots[0];
  EXPECT_EQ(trimmed(first.rows[0]),
            "  BASIC Program file:  PROG.BAS           03-07-1986  10:11:12     Page   1");
  EXPECT_EQ(trimmed(first.rows[1]), "");
  EXPECT_EQ(trimmed(first.rows[3]), "Statement    Reference");
  // Row 3 is the title, so statement 19 stands in row 22, just above the empty row 23 and the
  // prompt in row 24.
  for (int i = 1; i <= 19; ++i) EXPECT_EQ(trimmed(first.rows[3 + i]), statementText(i));
  EXPECT_EQ(trimmed(first.rows[23]), "");
  EXPECT_EQ(trimmed(first.rows[24]), kPagerPrompt);
  const ScreenShot& second = shots[1];
  EXPECT_EQ(trimmed(second.rows[0]), "Statement    Reference");
  for (int i = 1; i <= 22; ++i) EXPECT_EQ(trimmed(second.rows[i]), statementText(19 + i));
  EXPECT_EQ(trimmed(second.rows[24]), kPagerPrompt);
  const ScreenShot& last = shots[2];
  EXPECT_EQ(trimmed(last.rows[0]), "Statement    Reference");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(trimmed(last.rows[i]), statementText(41 + i));
  for (int i = 6; i <= 23; ++i) EXPECT_EQ(trimmed(last.rows[i]), "") << "row " << i + 1;
}

struct PagerCase {
  const char* name;
  std::string script;  // after the first page's pause
  bool continuous;
  int pauses;  // pager prompts seen in all
};

class ScreenPagerKeys : public testing::TestWithParam<PagerCase> {};

// 60 statements: pauses after 19, 41 and at the end of the section; then
// the two empty category sections pause once each.
TEST_P(ScreenPagerKeys, SpaceOnceGoesOnePageTwiceRunsOn) {
  const PagerCase& c = GetParam();
  ListerHarness h(c.script);
  h.run.settings.screenReport = 1;
  h.useXref(buildXref(definedStatements(60), {}));
  runXrefReport(h.run);
  EXPECT_EQ(h.run.continuousMode, c.continuous);
  int prompts = 0;
  // Only screens the script snaps are counted, so each script puts a SNAP before the space at
  // every expected pause; a further wait would run out of keys and throw.
  for (const ScreenShot& s : parseShots(h.snapshots))
    prompts += trimmed(s.rows[24]) == kPagerPrompt;
  EXPECT_EQ(prompts, c.pauses);
}

// The window is nine ticks: after TICKS 9 nothing of it is left and the next space counts as a new
// first press, while after TICKS 8 one tick remains and the space turns continuous mode on.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenPagerKeys,
    testing::Values(
        PagerCase{"OnceEachPage",
                  "<SNAP><SPACE><TICKS 9><SNAP><SPACE><TICKS 9><SNAP><SPACE><TICKS 9>"
                  "<SNAP><SPACE><TICKS 9><SNAP><SPACE><TICKS 9>",
                  false, 5},
        PagerCase{"TwiceRunsToTheEnd", "<SNAP><SPACE><SPACE>", true, 1},
        PagerCase{"SecondSpaceJustInTime", "<SNAP><SPACE><TICKS 8><SPACE>", true, 1},
        PagerCase{"OtherKeysAtThePauseAreIgnored", "<SNAP>ab<ENTER><SPACE>x<SPACE>", true, 1},
        PagerCase{"SpaceWhileRunningOnStopsAtTheNextPageEnd",
                  "<SNAP><SPACE><SPACE><WORK 1><SPACE><SNAP><SPACE><SPACE>", true, 2},
        PagerCase{"OtherKeyWhileRunningOnIsDropped", "<SNAP><SPACE><SPACE><WORK 1>x", true, 1}),
    [](const testing::TestParamInfo<PagerCase>& i) { return std::string(i.param.name); });

TEST(ScreenReport, LastSectionAlwaysEndsWithPressSpaceBar) {
  // Two presses at the first pause turn continuous mode on. The closing prompt waits in that mode
  // too, so the script needs a last space after the snapshot.
  ListerHarness h("<SPACE><SPACE><SNAP><SPACE>");
  h.run.settings.screenReport = 1;
  h.useXref(buildXref(definedStatements(30), {{6, "  \"X\" ", "", {10}}}));
  runXrefReport(h.run);
  std::vector<ScreenShot> shots = parseShots(h.snapshots);
  ASSERT_FALSE(shots.empty());
  EXPECT_EQ(trimmed(shots.back().rows[24]), "                         Press Space Bar to Continue");
  EXPECT_TRUE(h.run.continuousMode);
}

TEST(ScreenReport, PrinterOnlyLeavesTheScreenAndItsF10Notice) {
  ListerHarness h("");
  h.run.settings.printerReport = 1;
  h.run.paperPromptFlag = false;
  h.useXref(buildXref(definedStatements(100), {}));
  runXrefReport(h.run);
  // The hint is written whichever device is chosen; without a screen report nothing else is drawn,
  // so rows 1 to 24 stay empty.
  EXPECT_EQ(trimmed(h.row(25)), "                      (F10 KEY TO RETURN TO MAIN MENU)");
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(trimmed(h.row(r)), "") << "row " << r;
}

TEST(ScreenReport, BothDevicesGetTheSameLines) {
  ListerHarness h("<SPACE><SPACE>");
  h.run.settings.screenReport = 1;
  h.run.settings.printerReport = 1;
  h.run.paperPromptFlag = false;
  h.useXref(buildXref(definedStatements(70), {}));
  runXrefReport(h.run);
  std::vector<std::string> lines = printedLines(h.printer.output());
  // A page holds 60 - 4 = 56 statements, so 70 take two pages; the two empty sections after them
  // take one page each.
  EXPECT_EQ(lines.size(), 66u * 4);
  // Statement 70 is the 14th on the second page: index 13 after its four heading lines.
  EXPECT_EQ(lines[66 + 4 + 13], statementText(70) + "    ");
}

}  // namespace
}  // namespace korva
