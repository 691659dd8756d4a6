/*
 * Checks the pages htmlPage builds by looking for exact pieces of markup, so a changed attribute
 * order or blank fails a test even where a browser would show no difference. The models come from
 * modelOf, or from loadProgramBytes where the reading has to stop part way. The ids tie the
 * expected pieces together: a listing line is L and its number, its row in the statement table S
 * and its number, and a name's row N and an index.
 */
#include "export/html_export.h"

#include <gtest/gtest.h>

#include "export/test_model.h"

namespace korva {
namespace {

using testing::modelOf;

bool has(const std::string& page, const std::string& part) {
  return page.find(part) != std::string::npos;
}

ProgramModel sample() {
  return modelOf({"10 GOSUB 100:GOTO 9000", "20 GOTO 70000", "100 X=1:RETURN"});
}

// The gutter holds the file line (3), the count of statements that refer here (1) and an empty
// place for a mark. X comes after the reserved words GOSUB, GOTO and RETURN, N0 to N2, and so is
// N3.
TEST(HtmlExport, ListingLinesAreAnchorsWithAGutterAndReferencesLinkToThem) {
  std::string page = htmlPage(sample(), {}, HtmlPageInput{});
  EXPECT_TRUE(
      has(page,
          "<div class=\"line tgt\" id=\"L100\"><span class=\"g\"><span class=\"fl\">3</span>"
          "<a class=\"rc\" href=\"#S100\" title=\"1 statement refers here\">1</a>"
          "<span class=\"mk\"></span></span>"
          "<a class=\"def\" href=\"#S100\" title=\"who refers here\">100</a> "
          "<a class=\"var\" href=\"#N3\">X</a>=1:<a class=\"kw\" href=\"#N2\">RETURN</a></div>"))
      << page;
  EXPECT_TRUE(has(page,
                  "<a class=\"kw\" href=\"#N0\">GOSUB</a> "
                  "<a class=\"ref\" href=\"#L100\" title=\"gosub\">100</a>"));
  EXPECT_TRUE(has(
      page, "<a class=\"bad\" href=\"#missing-9000\" title=\"goto: no such statement\">9000</a>"));
  // 70000 is line 7000 and a 0, as the interpreter reads it.
  EXPECT_TRUE(has(
      page, "<a class=\"bad\" href=\"#missing-7000\" title=\"goto: no such statement\">7000</a>"));
  // A line nothing refers to has no count and its number no link.
  EXPECT_TRUE(has(page, "<span class=\"rc\"></span>"));
  EXPECT_TRUE(has(page, "<span class=\"def\">20</span>"));
  EXPECT_TRUE(has(page, "<tr id=\"missing-9000\">"));
  EXPECT_TRUE(has(page, "<tr id=\"missing-7000\">"));
}

TEST(HtmlExport, ThePageReadsOnAPhoneAndHasItsScriptInside) {
  std::string page = htmlPage(sample(), {}, HtmlPageInput{});
  EXPECT_TRUE(
      has(page, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
  EXPECT_TRUE(has(page, "@media print"));
  EXPECT_TRUE(has(page, "@media (prefers-color-scheme: dark)"));
  EXPECT_TRUE(has(page, "<input id=\"find-text\" type=\"search\""));
  EXPECT_TRUE(has(page, "<input id=\"goto-line\""));
  EXPECT_TRUE(has(page, "<script>"));
  EXPECT_FALSE(has(page, "src="));
}

// There are four references to 100 but three statements that make them, hence the count 3; the
// self-reference keeps the title of its first use, then. Six reserved words come before X, which
// makes it N6.
TEST(HtmlExport, TablesListWhoRefersOnceEachWithTheNumbersApart) {
  // 100 refers to itself twice in one statement: it is listed once.
  ProgramModel m = modelOf(
      {"10 GOSUB 100:GOTO 9000", "20 GOSUB 100", "100 IF X THEN 100 ELSE 100", "110 X=1:RETURN"});
  std::string page = htmlPage(m, {}, HtmlPageInput{});
  EXPECT_TRUE(has(page,
                  "<tr id=\"S100\"><td><a href=\"#L100\">100</a></td><td>3</td>"
                  "<td class=\"refs\"><a href=\"#L10\" title=\"gosub\">10</a>, "
                  "<a href=\"#L20\" title=\"gosub\">20</a>, "
                  "<a href=\"#L100\" title=\"then\">100</a></td></tr>"))
      << page;
  EXPECT_TRUE(has(page,
                  "<tr id=\"N6\" data-def=\"L100\"><td class=\"name\">X</td><td>single</td>"
                  "<td class=\"name\"></td><td class=\"refs\"><a href=\"#L100\">100</a>, "
                  "<a href=\"#L110\">110</a></td></tr>"))
      << page;
  // Only statements referred to have a row.
  EXPECT_FALSE(has(page, "<tr id=\"S10\">"));
  EXPECT_FALSE(has(page, "<tr id=\"S110\">"));
}

TEST(HtmlExport, ALineOfManySpansIsMarkedAsAShortOne) {
  // Twenty GOSUBs make a line of more spans than are sorted in place.
  const std::string call =
      "<a class=\"kw\" href=\"#N0\">GOSUB</a> "
      "<a class=\"ref\" href=\"#L100\" title=\"gosub\">100</a>";
  std::string line = "10 GOSUB 100", marked = call;
  // The first call is already there, so 19 more make 20, each with a keyword and a target: 40
  // links on one line.
  for (int i = 1; i < 20; ++i) {
    line += ":GOSUB 100";
    marked += ":" + call;
  }
  std::string page = htmlPage(modelOf({line, "100 RETURN"}), {}, HtmlPageInput{});
  EXPECT_TRUE(has(page, "<span class=\"def\">10</span> " + marked + "</div>")) << page;
}

// A is used in 10, dimensioned in 20 and assigned in 30. The DIM wins over the earlier use, and
// its bounds appear in the name shown.
TEST(HtmlExport, ANameIsFoundAtItsDefinition) {
  ProgramModel m = modelOf({"10 PRINT A(1)", "20 DIM A(5)", "30 A(2)=1"});
  std::string page = htmlPage(m, {}, HtmlPageInput{});
  EXPECT_TRUE(has(page, "data-def=\"L20\"><td class=\"name\">A(5)</td>")) << page;
}

TEST(HtmlExport, DiagnosticsAndFindingsAreApartAndMarkedOnTheirLines) {
  HtmlPageInput input;
  // Entries are placed by file line, and the page links them by line number: 1, 2 and 3 become
  // L10, L20 and L100. The flag that ends a diagnostic says that the analysis stopped there, which
  // changes its class from dia to bad and adds the sentence about the lines after.
  input.findings.push_back({1, 20, "undefined-line", "error", "line 9000 is not defined"});
  input.diagnostics.push_back({2, "SYNTAX ERROR IN STATEMENT  20 ", false});
  input.diagnostics.push_back({3, "DIRECT STATEMENT IN FILE", true});
  std::string page = htmlPage(sample(), {}, input);
  EXPECT_TRUE(has(page,
                  "<li class=\"dia\"><a href=\"#L20\">line 2</a>: SYNTAX ERROR IN STATEMENT  20 "
                  "</li>"));
  EXPECT_TRUE(has(page,
                  "<li class=\"bad\"><a href=\"#L100\">line 3</a>: the analysis stopped: DIRECT "
                  "STATEMENT IN FILE — it says nothing of the lines after.</li>"));
  EXPECT_TRUE(has(page,
                  "<li class=\"error\"><a href=\"#L10\">line 1</a>: <span class=\"sev\">error"
                  "</span>: line 9000 is not defined <span class=\"chk\">[undefined-line]</span>"
                  "</li>"));
  EXPECT_TRUE(has(page, "<div class=\"line fnd\" id=\"L10\">"));
  EXPECT_TRUE(has(page,
                  "<a class=\"mk f\" href=\"#findings\" title=\"error: line 9000 is not defined "
                  "[undefined-line]\">!</a>"));
  EXPECT_TRUE(has(page, "<div class=\"line dia\" id=\"L20\">"));
  EXPECT_TRUE(has(page,
                  "<a class=\"mk d\" href=\"#diagnostics\" title=\"analysis: SYNTAX ERROR IN "
                  "STATEMENT  20 \">&#9670;</a>"));
}

TEST(HtmlExport, TheReadingsNotesStandWithTheFindings) {
  std::string page = htmlPage(modelOf({"10 GOTO 9000", "", "20 END"}), {});
  EXPECT_TRUE(has(page, "<span class=\"chk\">[blank-line]</span>")) << page;
}

// The link covers just the word REM; the text after it goes into the span with its leading blank
// and is still escaped. The apostrophe of the short form stays outside the span.
TEST(HtmlExport, RemarksHaveTheirOwnColourAfterTheirWord) {
  std::string page = htmlPage(modelOf({"10 REM A <B>", "20 PRINT 1 ' note"}), {}, HtmlPageInput{});
  EXPECT_TRUE(
      has(page, "<a class=\"kw\" href=\"#N1\">REM</a><span class=\"rem\"> A &lt;B&gt;</span>"))
      << page;
  EXPECT_TRUE(has(page, "1 &#39;<span class=\"rem\"> note</span>")) << page;
}

// FNA begins with the reserved word FN. The link must cover all three letters, or the name would
// be split in two.
TEST(HtmlExport, ANameThatHoldsAReservedWordKeepsItsLink) {
  std::string page = htmlPage(modelOf({"10 DEF FNA(X)=1", "20 PRINT FNA(2)"}), {}, HtmlPageInput{});
  EXPECT_TRUE(
      has(page, "<a class=\"kw\" href=\"#N0\">DEF</a> <a class=\"var\" href=\"#N3\">FNA</a>("))
      << page;
}

TEST(HtmlExport, TargetZeroThatMeansNoneIsNoMissingLine) {
  std::string page = htmlPage(modelOf({"10 ON ERROR GOTO 0", "20 RESUME 0"}), {}, HtmlPageInput{});
  EXPECT_TRUE(has(page, "<a class=\"none\" title=\"on-error-goto 0: none, no line\">0</a>"))
      << page;
  EXPECT_FALSE(has(page, "missing-0"));
  EXPECT_FALSE(has(page, "Targets outside the listing"));
}

TEST(HtmlExport, OpenModeWordsAreReservedWordsNotItems) {
  std::string page = htmlPage(modelOf({"10 OPEN \"F\" FOR APPEND AS 1"}), {}, HtmlPageInput{});
  size_t reserved = page.find("<section id=\"reserved\">");
  size_t io = page.find("<section id=\"io\">");
  // find gives npos, the largest size_t, for absent text, so a lost reserved section ends the test
  // here, before its position is used below.
  ASSERT_LT(reserved, io);
  size_t append = page.find("<td class=\"name\">APPEND</td>");
  size_t as = page.find("<td class=\"name\">AS</td>");
  EXPECT_TRUE(reserved < append && append < io && reserved < as && as < io) << page;
  EXPECT_GT(page.find("<td class=\"name\">&quot;F&quot;</td>"), io);
}

TEST(HtmlExport, EveryTextIsEscapedAndPcBytesShownAsUnicode) {
  // In PC text byte 81 hex is ü and byte 1 a smiley. The program name reaches the page separately,
  // through the title, and needs escaping there too.
  ProgramModel m = modelOf({"10 OPEN \"<&>\x81\x01'\" FOR INPUT AS 1"}, "<A&B>.BAS");
  std::string page = htmlPage(m, {}, HtmlPageInput{});
  EXPECT_TRUE(has(page, "<title>&lt;A&amp;B&gt;.BAS — cross-reference</title>"));
  EXPECT_TRUE(has(page, "&quot;&lt;&amp;&gt;ü☺&#39;&quot;")) << page;
  EXPECT_FALSE(has(page, "<&>"));
}

TEST(HtmlExport, AStopSaysWhereWhyAndHowToReadTheRest) {
  ProgramModel m = loadProgramBytes("10 GOTO 30\r\nPRINT 2\r\n30 END\r\n", "PROG.BAS");
  std::string page = htmlPage(m, {});
  // These lines are anchored by file line, F2 and F3: the first has no number, and the second
  // comes after the stop, so its 30 makes no L anchor.
  EXPECT_TRUE(has(page, "<div class=\"line stop\" id=\"F2\">"));
  EXPECT_TRUE(has(page, "<div class=\"line after\" id=\"F3\">"));
  EXPECT_TRUE(has(page,
                  "<strong>The reading stopped</strong> at <a href=\"#F2\">line 2</a>: line 2 "
                  "has no line number (try --unnumbered). The tables and links hold the 1 line "
                  "read before it"))
      << page;
  EXPECT_TRUE(has(page, "<code>korvatex export html --unnumbered PROG.BAS</code>"));
  // A target past the stop is not called missing; the checks are not run.
  EXPECT_TRUE(has(page,
                  "<a class=\"unread\" href=\"#unread-30\" title=\"goto: not among the lines read "
                  "before the stop\">30</a>"));
  EXPECT_TRUE(has(page, "<tr id=\"unread-30\">"));
  EXPECT_TRUE(has(page, "Not checked: the reading stopped"));
  // The advice depends on the reason for the stop. This line does have a number, so the page asks
  // for a correction and offers no command to read the file as unnumbered.
  ProgramModel high = loadProgramBytes("10 GOTO 30\r\n70000 END\r\n", "PROG.BAS");
  std::string other = htmlPage(high, {});
  EXPECT_TRUE(has(other, "Correct the line")) << other;
  EXPECT_FALSE(has(other, "--unnumbered PROG.BAS"));
}

// The two calls in statement 10 make 1 caller, since statements are counted. The remark loses its
// asterisks and outer blanks to become a title, and 200 is listed even without one.
TEST(HtmlExport, TheRoutineIndexNamesEachRoutineByItsRemark) {
  ProgramModel m = modelOf({"10 GOSUB 100:GOSUB 100", "20 GOSUB 200", "30 END",
                            "100 REM *** PRINT SCORE & TIME ***", "110 RETURN", "200 RETURN"});
  std::string page = htmlPage(m, {}, HtmlPageInput{});
  EXPECT_TRUE(has(page, "<summary>Routines (2)</summary>"));
  EXPECT_TRUE(has(page,
                  "<li><a href=\"#L100\"><b>100</b> PRINT SCORE &amp; TIME</a> <a "
                  "class=\"callers\" href=\"#S100\" title=\"statements that call it\">1 caller</a>"
                  "</li>"));
  EXPECT_TRUE(has(page, "<li><a href=\"#L200\"><b>200</b> <i>no remark</i></a>"));
}

TEST(HtmlExport, ALinkToAnotherPageWinsOverTheNameItCovers) {
  ProgramModel m = modelOf({"10 CHAIN \"PART\",100"});
  std::vector<HtmlOutsideLink> outside{{1, 10, 6, "PART.BAS.html#L100", "CHAIN PART.BAS"}};
  std::string page = htmlPage(m, {}, outside);
  EXPECT_TRUE(has(page,
                  "<a class=\"out\" href=\"PART.BAS.html#L100\" title=\"CHAIN PART.BAS\">"
                  "&quot;PART&quot;</a>"))
      << page;
}

TEST(HtmlExport, TheGraphIsInlineWithItsTooltipsAsTitles) {
  // The XML declaration, the document type and the title elements PROG and s0 have to go. Each
  // xlink:title becomes a title element inside its link, which browsers show as the tooltip of
  // inline SVG.
  HtmlGraph graph{
      "<?xml version=\"1.0\"?>\n<!DOCTYPE svg>\n<svg id=\"g\"><title>PROG</title>\n"
      "<g id=\"node1\" class=\"node\">\n<title>s0</title>\n<g id=\"a_node1\"><a "
      "xlink:href=\"#L10\" xlink:title=\"The main program, from 10\">\n<text>10</text>\n</a>\n"
      "</g></g>\n<g id=\"edge1\" class=\"edge\">\n<title>s0&#45;&gt;s1</title>\n<g "
      "id=\"a_edge1\"><a xlink:title=\"10 calls 100\">\n<path/>\n</a></g></g></svg>\n",
      ""};
  std::string page = htmlPage(sample(), graph, HtmlPageInput{});
  EXPECT_TRUE(has(page, "<div class=\"graph\">\n<svg id=\"g\">\n"));
  EXPECT_TRUE(has(page, "<a xlink:href=\"#L10\"><title>The main program, from 10</title>\n"));
  // The edge's link has no target, so a bare element is left once its title attribute has moved
  // inside.
  EXPECT_TRUE(has(page, "<a><title>10 calls 100</title>\n<path/>"));
  EXPECT_FALSE(has(page, "<title>s0"));
  EXPECT_FALSE(has(page, "<?xml"));
  // With no graph text, the second field is shown in its place as the reason.
  std::string without = htmlPage(sample(), {"", "Graphviz is not installed"}, HtmlPageInput{});
  EXPECT_TRUE(has(without, "<p>Graphviz is not installed</p>"));
}

}  // namespace
}  // namespace korva
