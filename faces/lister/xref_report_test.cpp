// The printed cross-reference report, byte for byte, for small files
// written by hand.
#include "faces/lister/xref_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faces/lister/lister_test_support.h"

namespace korva {
namespace {

using test::biased;
using test::buildXref;
using test::kDef;
using test::kInvalid;
using test::ListerHarness;
using test::TestEntry;
using test::TestItem;

// Ends just before the page number, which printedPage adds right-justified in three columns.
const std::string kHeading1 =
    "  BASIC Program file:  PROG.BAS           03-07-1986  10:11:12     Page ";
const std::string kReportTitle =
    "      * * * B A S I C   C R O S S   R E F E R E N C E   L I S T I N G * * *";

// Puts a CR LF after each line, the last one included, so the number of line ends equals the
// number of lines.
std::string lines(const std::vector<std::string>& ls) {
  std::string out;
  for (const std::string& l : ls) out += l + "\r\n";
  return out;
}

// Gives an empty string when n is zero or less.
std::string blankLines(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "\r\n";
  return out;
}

// A printed page: the four heading lines, the body, and empty lines to 66;
// `foot` (a footnote line without its line end) stands after one empty
// line below the body.
std::string printedPage(int page, const std::string& title, const std::vector<std::string>& body,
                        const std::string& foot = "") {
  // The number must have at most three digits: the padding, 3 minus its length, is computed
  // unsigned and would wrap for a longer one. Page 1 gets two blanks before it.
  std::string pageNo = std::to_string(page);
  std::string out =
      lines({kHeading1 + std::string(3 - pageNo.size(), ' ') + pageNo, "", kReportTitle, title}) +
      lines(body);
  // `used` counts the line ends written so far, not the lines of text. The footnote adds one, for
  // the empty line above it, and its own line is ended by the first of the blank lines. With a
  // body of 7 lines and a footnote that is 4 + 7 + 1 = 12, so 54 line ends follow and the page has
  // 66.
  int used = 4 + static_cast<int>(body.size());
  if (!foot.empty()) {
    out += "\r\n" + foot;
    used += 1;
  }
  return out + blankLines(66 - used);
}

// Each pair is a statement number and either kDef, which marks its definition, or the statement
// that refers to it. Statement 50 is defined twice, 100 is referred to but not defined, and the
// last item refers to an invalid statement. Items of one number stand together, the definition
// first.
std::vector<TestItem> columnExampleItems() {
  return {
      {biased(10), kDef},          {biased(10), biased(20)}, {biased(10), biased(130)},
      {biased(10), biased(65529)}, {biased(20), kDef},       {biased(50), kDef},
      {biased(50), kDef},          {biased(50), biased(30)}, {biased(100), biased(20)},
      {biased(130), kDef},         {biased(65529), kDef},    {kInvalid, biased(40)},
  };
}

// The leading number of an entry decides its section: 6 prints under I/O Related, 5 under Reserved
// Word and 1 to 4 under Variable. The single name order of the file is therefore spread over three
// pages of the report.
std::vector<TestEntry> columnExampleEntries() {
  std::vector<int> twenty;
  for (int i = 1; i <= 20; ++i) twenty.push_back(i * 10);
  return {
      // In name order, as the file holds them.
      {6, "  \"D.DAT\" ", "", {40}},       {4, "A() ", "(10)", {10}},
      {2, "ABCDEFGHIJKLMNO ", "", twenty}, {1, "COUNT ", "", {10, 20, 30}},
      {5, "GOTO", "", {20, 130}},          {3, "PRICE#", "", {65529}},
  };
}

// Runs the report to the printer of a harness with an empty key script. Settings must be changed
// on h.run before report() is called, because that call runs the whole report and returns all that
// was printed.
class PrintedReport : public testing::Test {
 protected:
  PrintedReport() : h("") {
    h.run.settings.printerReport = 1;
    h.run.paperPromptFlag = false;
  }
  std::string report(const std::vector<TestItem>& items, const std::vector<TestEntry>& entries) {
    h.useXref(buildXref(items, entries));
    runXrefReport(h.run);
    return h.printer.output();
  }
  ListerHarness h;
};

// The statement number takes five columns, then come the mark, three blanks and references seven
// columns wide. DUPL for the second definition of 50 takes the first reference field, so its
// reference 30 lands in the second. Page 1 shows both marks, so its footnote has both texts.
TEST_F(PrintedReport, ColumnExamplesByteForByte) {
  std::string expected =
      printedPage(1, "Statement    Reference",
                  {"   10         20    130  65529", "   20    ", "   50       DUPL     30",
                   "  100*        20", "  130    ", "65529    ", "*****         40"},
                  "* Statement number does not exist   ***** Reference to invalid statement "
                  "number") +
      printedPage(2, "Reserved Word    Reference",
                  {"GOTO            "
                   "     20    130"}) +
      printedPage(
          3, "Variable         Reference",
          {"A(10) [$]            10",
           // 15 characters: the references from column 24, 8, 9 and 3.
           "ABCDEFGHIJKLMNO             10     20     30     40     50     60     70     80",
           "                     90    100    110    120    130    140    150    160    170",
           "                    180    190    200", "COUNT [I]            10     20     30",
           "PRICE#            65529"}) +
      printedPage(4, "I/O Related      Reference", {"\"D.DAT\"              40"});
  EXPECT_EQ(report(columnExampleItems(), columnExampleEntries()), expected);
}

// Statement 1000 does not exist and is referred to by 30 statements; the
// first page is filled with defined statements so that the group's lines
// fall across the page break.
TEST_F(PrintedReport, PageBreakInsideAGroupRepeatsTheNumberAndPrintsTheFootnote) {
  std::vector<TestItem> items;
  std::vector<std::string> page1, page2;
  // A page holds 56 body lines here. These 55 leave room for just the first line of the group of
  // statement 1000.
  for (int i = 1; i <= 55; ++i) {
    items.push_back({biased(i), kDef});
    // Right-justifies the number in five columns; two widths are enough because i stops at 55.
    page1.push_back(std::string(i < 10 ? 4 : 3, ' ') + std::to_string(i) + "    ");
  }
  std::string refs[3];
  // Ten references fill a line, so i / 10 picks the line: 2000 to 2009 go to the first, 2010 to
  // 2019 to the second and the rest to the third. Each takes seven columns, three blanks and four
  // digits.
  for (int i = 0; i < 30; ++i) {
    items.push_back({biased(1000), biased(2000 + i)});
    refs[i / 10] += "   " + std::to_string(2000 + i);
  }
  page1.push_back(" 1000*   " + refs[0]);
  // The first line of a new page repeats the number and its mark, while the next line of the group
  // on the same page starts with nine blanks.
  page2.push_back(" 1000*   " + refs[1]);
  page2.push_back("         " + refs[2]);
  // The three blanks that separate the two footnote texts are printed even when the second text is
  // left out.
  std::string missing = "* Statement number does not exist   ";
  // Both statement pages carry the footnote, since the mark appears on both. The reserved-word and
  // variable sections print their headings even with no entries, but an I/O section without
  // entries gets no page.
  std::string expected = printedPage(1, "Statement    Reference", page1, missing) +
                         printedPage(2, "Statement    Reference", page2, missing) +
                         printedPage(3, "Reserved Word    Reference", {}) +
                         printedPage(4, "Variable         Reference", {});
  EXPECT_EQ(report(items, {}), expected);
}

// A section that ends on a full page with a mark set prints its footnote
// as the first line of the page foot: the page stays 66 lines.
TEST_F(PrintedReport, FootnoteOfAFullLastPageStaysInsideThePage) {
  std::vector<TestItem> items;
  std::vector<std::string> body;
  for (int i = 1; i <= 55; ++i) {
    items.push_back({biased(i), kDef});
    body.push_back(std::string(i < 10 ? 4 : 3, ' ') + std::to_string(i) + "    ");
  }
  // This is the 56th body line and fills the page. With the footnote, printedPage counts 4 + 56 +
  // 1 = 61 line ends and adds 5.
  items.push_back({kInvalid, biased(7)});
  body.push_back("*****          7");
  std::string expected = printedPage(1, "Statement    Reference", body,
                                     "***** Reference to invalid statement number") +
                         printedPage(2, "Reserved Word    Reference", {}) +
                         printedPage(3, "Variable         Reference", {});
  EXPECT_EQ(report(items, {}), expected);
}

// s, r, v and i are the values given to the four omit settings. withIo tells whether the data file
// entry stays in the input, and titles lists the expected section titles in printed order.
struct OptionCase {
  const char* name;
  int s, r, v, i;
  bool withIo;
  std::vector<std::string> titles;
};

class ReportOptions : public PrintedReport, public testing::WithParamInterface<OptionCase> {};

// Takes the line that follows the report title on each page, so a section running over two pages
// would be listed twice. The 2 skips the CR LF after the report title.
std::vector<std::string> titlesOf(const std::string& output) {
  std::vector<std::string> titles;
  size_t at = 0;
  while ((at = output.find(kReportTitle + "\r\n", at)) != std::string::npos) {
    at += kReportTitle.size() + 2;
    titles.push_back(output.substr(at, output.find("\r\n", at) - at));
  }
  return titles;
}

TEST_P(ReportOptions, LeaveOutTheirSections) {
  const OptionCase& c = GetParam();
  h.run.settings.omitStatements = c.s;
  h.run.settings.omitReservedWords = c.r;
  h.run.settings.omitVariables = c.v;
  h.run.settings.omitIoItems = c.i;
  std::vector<TestEntry> entries = columnExampleEntries();
  // The first entry is the only one of kind 6, so removing it leaves the I/O section empty.
  if (!c.withIo) entries.erase(entries.begin());
  std::string out = report(columnExampleItems(), entries);
  EXPECT_EQ(titlesOf(out), c.titles);
  // Every page is whole.
  size_t lineEnds = 0;
  for (size_t p = 0; (p = out.find("\r\n", p)) != std::string::npos; p += 2) ++lineEnds;
  // There is one title for each page, so the titles count the pages.
  EXPECT_EQ(lineEnds, 66 * c.titles.size());
}

const std::string kS = "Statement    Reference", kR = "Reserved Word    Reference",
                  kV = "Variable         Reference", kI = "I/O Related      Reference";

// The values 2, 3 and 4 show that an omit setting need not be 1 to take effect, and -1 shows that
// a negative one leaves the section in. GoogleTest builds the test names from `name`, which must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportOptions,
    testing::Values(OptionCase{"None", 0, 0, 0, 0, true, {kS, kR, kV, kI}},
                    OptionCase{"S", 1, 0, 0, 0, true, {kR, kV, kI}},
                    OptionCase{"R", 0, 2, 0, 0, true, {kS, kV, kI}},
                    OptionCase{"V", 0, 0, 3, 0, true, {kS, kR, kI}},
                    OptionCase{"I", 0, 0, 0, 4, true, {kS, kR, kV}},
                    OptionCase{"AllButI", 1, 1, 1, 0, true, {kI}},
                    OptionCase{"NoIoItems", 0, 0, 0, 0, false, {kS, kR, kV}},
                    OptionCase{"NegativeIsAbsent", -1, 0, 0, 0, true, {kS, kR, kV, kI}}),
    [](const testing::TestParamInfo<OptionCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace korva
