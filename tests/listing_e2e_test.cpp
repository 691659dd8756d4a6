// The program listing on the printer, through the real lister started from
// a hand-off file with F2 selected or from the analyser's menu.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace korva::test {
namespace {

// Each test writes PROG.BAS into a fresh sandbox, runs the real program with a scripted string of
// keys and checks the text that lands in out.prn. Two tests go through listThroughLister, which
// writes the hand-off file, checks the exit status and returns the paper as lines, and then
// through expectWholePages, which checks the frame of the pages. The last test starts from the
// analyser's menu and searches the raw paper instead.
constexpr std::size_t kPaperLines = 66;
const char kTitle[] = "* * * * B A S I C   P R O G R A M   L I S T I N G * * * *";

// A hand-off file with only F2 selected and the given source options.
std::string handOffForListing(int runningNumbers, int asStored, const std::string& sourceName) {
  // The two options are the second and third items of the third line: 6 and 0 give
  // "1,6,0,0,0,0,0,0".
  return "\"Quillmark Systems VKT TEMPFILE\"\r\n"
         "0,1,0,0,0,0,0,0,0,1\r\n"
         "1," +
         std::to_string(runningNumbers) + "," + std::to_string(asStored) +
         ",0,0,0,0,0\r\n"
         "\"" +
         sourceName + "\",\"\",\"\",\"\"\r\n\x1a";
}

// A file that cannot be opened gives an empty string, so the caller has to check for that.
std::string readCorpus(const std::string& name) {
  std::ifstream in(corpusDir() + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The printed lines, split at the line ends; the printer check puts
// nothing on the paper.
std::vector<std::string> paperLines(const std::string& paper) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // "a\r\nb\r\n" moves from to 3 and then to 6, the size, and gives two lines. Text after the last
  // line end is not returned but fails the check below.
  for (std::size_t end; (end = paper.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(paper.substr(from, end - from));
  }
  EXPECT_EQ(from, paper.size()) << "the paper does not end with a line end";
  return lines;
}

// Runs the lister on PROG.BAS: the space bar for the paper prompt, for the
// printing-complete confirmation, then F10 ends the analyser's menu.
std::vector<std::string> listThroughLister(Sandbox& sb, int runningNumbers, int asStored) {
  sb.write("KO$VATEX.101", handOffForListing(runningNumbers, asStored, "PROG.BAS"));
  RunResult r = sb.run("korvatx1", "<SPACE><SPACE><F10>", {"--printer", sb.path("out.prn")});
  EXPECT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  return paperLines(sb.read("out.prn"));
}

// A failed ASSERT leaves this function but not the test that called it, so a test that indexes the
// lines must check their number itself.
void expectWholePages(const std::vector<std::string>& paper, bool formatted) {
  ASSERT_FALSE(paper.empty());
  ASSERT_EQ(paper.size() % kPaperLines, 0u) << paper.size() << " printed lines";
  for (std::size_t top = 0; top < paper.size(); top += kPaperLines) {
    const std::string page = std::to_string(top / kPaperLines + 1);
    // The page number is set right in three columns: page 7 gets two spaces, page 12 one. The min
    // keeps the unsigned subtraction from wrapping when there are more than three digits.
    EXPECT_EQ(paper[top],
              "  BASIC Program file:  PROG.BAS           03-07-1986  10:11:12     PAGE " +
                  std::string(3 - std::min<std::size_t>(3, page.size()), ' ') + page);
    EXPECT_EQ(paper[top + 1], "");
    if (formatted) {
      EXPECT_NE(paper[top + 2].find(kTitle), std::string::npos) << "page " << page;
    }
    // Rows 61 to 66 of a page stay blank.
    for (std::size_t i = top + 60; i < top + kPaperLines; ++i) {
      EXPECT_EQ(paper[i], "") << "line " << i - top + 1 << " of page " << page;
    }
  }
}

TEST(ListingEndToEnd, SmallProgramPrintsOnePage) {
  Sandbox sb;
  const std::string source = "10 IF A THEN 20 ELSE 30\r\n20 END \r\n\x1a";
  sb.write("PROG.BAS", source);
  const std::vector<std::string> paper = listThroughLister(sb, 0, 0);
  ASSERT_EQ(paper.size(), kPaperLines);
  expectWholePages(paper, true);
  // The blank that ends a printed line shows as an underscore, here the one before ELSE and below
  // the one after END.
  EXPECT_EQ(paper[3], "   10 IF A THEN 20_");
  EXPECT_EQ(paper[4], "           ELSE 30");
  EXPECT_EQ(paper[5], "   20 END_");
  EXPECT_EQ(paper[6], "");
  EXPECT_EQ(sb.read("PROG.BAS"), source);
}

TEST(ListingEndToEnd, CorpusProgramInEveryForm) {
  if (!corpusAvailable()) GTEST_SKIP() << "corpus directory " << corpusDir() << " is absent";
  const std::string source = readCorpus("ROUTINES.BAS");
  ASSERT_FALSE(source.empty());
  struct Form {
    const char* name;
    int runningNumbers;
    int asStored;
  } forms[] = {{"formatted", 0, 0}, {"numbered", 6, 0}, {"plain", 0, 6}};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    Sandbox sb;
    sb.write("PROG.BAS", source);
    const std::vector<std::string> paper =
        listThroughLister(sb, form.runningNumbers, form.asStored);
    expectWholePages(paper, form.asStored == 0);
    // With whole pages this means at least 41 of them.
    EXPECT_GT(paper.size(), 40 * kPaperLines);  // some 2600 lines
  }
}

TEST(ListingEndToEnd, TheListingKeepsTheLinesAfterAStray1Ah) {
  Sandbox sb;
  // The literal is split because the B would otherwise be read as another digit of the hex escape.
  sb.write("PROG.BAS",
           "10 A=1\x1a"
           "B\r\n20 C=2\r\n\x1a");
  RunResult r =
      sb.run("korvatex", "<F2><F10>prog<ENTER><SPACE><SPACE>", {"--printer", sb.path("out.prn")});
  // The keys run out at the menu with no F10 to end it, hence 3 and not 0.
  EXPECT_EQ(r.exitCode, 3);
  std::string paper = sb.read("out.prn");
  EXPECT_NE(paper.find("   10 A=1\x1a"
                       "B\r\n"),
            std::string::npos);
  EXPECT_NE(paper.find("   20 C=2\r\n"), std::string::npos);
  EXPECT_EQ(printedLineCount(paper), 66);
}

}  // namespace
}  // namespace korva::test
