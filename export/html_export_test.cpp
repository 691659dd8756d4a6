#include "export/html_export.h"

#include <gtest/gtest.h>

#include "export/test_model.h"

namespace korva {
namespace {

using testing::addName;
using testing::addRef;
using testing::modelOf;

bool has(const std::string& page, const std::string& part) {
  return page.find(part) != std::string::npos;
}

ProgramModel sample() {
  ProgramModel m = modelOf({"10 GOSUB 100:GOTO 9000", "20 GOTO 70000", "100 X=1:RETURN"});
  addRef(m, 1, ReferenceKind::Gosub, "100");
  addRef(m, 1, ReferenceKind::Goto, "9000");
  addRef(m, 2, ReferenceKind::Goto, "70000");
  addName(m, "GOSUB", NameCategory::ReservedWord, 5, "GOSUB", {1});
  addName(m, "X", NameCategory::Variable, 2, "X", {3});
  m.diagnostics.push_back({DiagnosticKind::SyntaxError, "SYNTAX ERROR IN STATEMENT  20 ", 20, 2});
  return m;
}

TEST(HtmlExport, ListingLinesAreAnchorsWithAGutterAndReferencesLinkToThem) {
  std::string page = htmlPage(sample(), {}, {});
  EXPECT_TRUE(
      has(page,
          "<div class=\"line tgt\" id=\"L100\"><span class=\"g\"><span class=\"fl\">3</span>"
          "<a class=\"rc\" href=\"#S100\" title=\"1 statement refers here\">1</a>"
          "<span class=\"mk\"></span></span>"
          "<a class=\"def\" href=\"#S100\" title=\"who refers here\">100</a> "
          "<a class=\"var\" href=\"#N1\">X</a>=1:RETURN</div>"));
  EXPECT_TRUE(has(page,
                  "<a class=\"kw\" href=\"#N0\">GOSUB</a> "
                  "<a class=\"ref\" href=\"#L100\" title=\"gosub\">100</a>"));
  EXPECT_TRUE(has(
      page, "<a class=\"bad\" href=\"#missing-9000\" title=\"goto: no such statement\">9000</a>"));
  EXPECT_TRUE(has(page,
                  "<a class=\"bad\" href=\"#invalid-65530\" title=\"goto: invalid statement "
                  "number\">70000</a>"));
  // A line nothing refers to has no count and its number no link.
  EXPECT_TRUE(has(page, "<span class=\"rc\"></span>"));
  EXPECT_TRUE(has(page, "<span class=\"def\">20</span>"));
  EXPECT_TRUE(has(page, "<tr id=\"missing-9000\">"));
  EXPECT_TRUE(has(page, "<tr id=\"invalid-65530\">"));
}

TEST(HtmlExport, ThePageReadsOnAPhoneAndHasItsScriptInside) {
  std::string page = htmlPage(sample(), {}, {});
  EXPECT_TRUE(
      has(page, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
  EXPECT_TRUE(has(page, "@media print"));
  EXPECT_TRUE(has(page, "@media (prefers-color-scheme: dark)"));
  EXPECT_TRUE(has(page, "<input id=\"find-text\" type=\"search\""));
  EXPECT_TRUE(has(page, "<input id=\"goto-line\""));
  EXPECT_TRUE(has(page, "<script>"));
  EXPECT_FALSE(has(page, "src="));
}

TEST(HtmlExport, TablesLinkBackToTheLinesWithTheirNumbersApart) {
  ProgramModel m = sample();
  addRef(m, 2, ReferenceKind::Gosub, "100");
  addRef(m, 3, ReferenceKind::Then, "100");  // a GOTO 100 and a THEN 100 in one statement
  addRef(m, 3, ReferenceKind::Goto, "100", 2);
  addName(m, "RETURN", NameCategory::ReservedWord, 5, "RETURN", {3, 3});
  std::string page = htmlPage(m, {}, {});
  EXPECT_TRUE(has(page,
                  "<tr id=\"S100\"><td><a href=\"#L100\">100</a></td><td>3</td>"
                  "<td class=\"refs\"><a href=\"#L10\" title=\"gosub\">10</a>, "
                  "<a href=\"#L20\" title=\"gosub\">20</a>, "
                  "<a href=\"#L100\" title=\"then\">100</a></td></tr>"));
  EXPECT_TRUE(
      has(page,
          "<tr id=\"N1\" data-def=\"L100\"><td class=\"name\">X</td><td>single</td>"
          "<td class=\"name\"></td><td class=\"refs\"><a href=\"#L100\">100</a></td></tr>"));
  EXPECT_TRUE(has(page, "<td class=\"refs\"><a href=\"#L100\">100</a></td></tr>\n</tbody>"));
  // Only statements referred to have a row.
  EXPECT_FALSE(has(page, "<tr id=\"S10\">"));
  EXPECT_FALSE(has(page, "<tr id=\"S20\">"));
}

TEST(HtmlExport, DiagnosticsAndFindingsAreApartAndMarkedOnTheirLines) {
  HtmlPageInput input;
  input.findings.push_back({1, 20, "undefined-line", "error", "line 9000 is not defined"});
  input.diagnostics = analysisDiagnostics(sample());
  std::string page = htmlPage(sample(), {}, input);
  EXPECT_TRUE(has(page,
                  "<li class=\"dia\"><a href=\"#L20\">line 2</a> (syntax-error): SYNTAX ERROR IN "
                  "STATEMENT  20 </li>"));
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

TEST(HtmlExport, TheDefaultPageRunsTheDefaultChecks) {
  std::string page = htmlPage(sample(), {});
  EXPECT_TRUE(has(page, "[undefined-line]</span>"));
}

TEST(HtmlExport, RemarksHaveTheirOwnColourAfterTheirWord) {
  ProgramModel m = modelOf({"10 REM A <B>", "20 PRINT 1 ' note"});
  addName(m, "REM", NameCategory::ReservedWord, 5, "REM", {1});
  std::string page = htmlPage(m, {}, {});
  EXPECT_TRUE(
      has(page, "<a class=\"kw\" href=\"#N0\">REM</a><span class=\"rem\"> A &lt;B&gt;</span>"));
  EXPECT_TRUE(has(page, "PRINT 1 <span class=\"rem\">&#39; note</span>"));
}

TEST(HtmlExport, ANameInsideAReservedWordIsNotLost) {
  ProgramModel m = modelOf({"10 DEF FNA(X)=1"});
  addName(m, "DEF FN", NameCategory::ReservedWord, 5, "DEF FN", {1});
  addName(m, "FNA", NameCategory::Variable, 2, "FNA", {1});
  std::string page = htmlPage(m, {}, {});
  EXPECT_TRUE(
      has(page, "<a class=\"kw\" href=\"#N0\">DEF </a><a class=\"var\" href=\"#N1\">FNA</a>("))
      << page;
}

TEST(HtmlExport, TargetZeroThatMeansNoneIsNoMissingLine) {
  ProgramModel m = modelOf({"10 ON ERROR GOTO 0", "20 RESUME 0"});
  addRef(m, 1, ReferenceKind::OnErrorGoto, "0");
  addRef(m, 2, ReferenceKind::Resume, "0");
  std::string page = htmlPage(m, {}, {});
  EXPECT_TRUE(has(page, "<a class=\"none\" title=\"on-error-goto 0: none, no line\">0</a>"));
  EXPECT_FALSE(has(page, "missing-0"));
  EXPECT_FALSE(has(page, "Targets outside the listing"));
}

TEST(HtmlExport, SyntaxWordsAreReservedWordsNotItems) {
  ProgramModel m = modelOf({"10 OPEN \"F\" FOR APPEND AS 1"});
  addName(m, "  \"F\"", NameCategory::IoItem, 6, "\"F\"", {1});
  addName(m, "APPEND", NameCategory::IoItem, 6, "APPEND", {1});
  addName(m, "AS", NameCategory::IoItem, 6, "AS", {1});
  addName(m, "OPEN", NameCategory::ReservedWord, 5, "OPEN", {1});
  std::string page = htmlPage(m, {}, {});
  size_t reserved = page.find("<section id=\"reserved\">");
  size_t io = page.find("<section id=\"io\">");
  ASSERT_LT(reserved, io);
  // In the reserved words, in alphabetical order; the file name stays an item.
  size_t append = page.find("<td class=\"name\">APPEND</td>");
  size_t as = page.find("<td class=\"name\">AS</td>");
  size_t open = page.find("<td class=\"name\">OPEN</td>");
  EXPECT_TRUE(reserved < append && append < as && as < open && open < io) << page;
  EXPECT_GT(page.find("<td class=\"name\">&quot;F&quot;</td>"), io);
}

TEST(HtmlExport, EveryTextIsEscapedAndPcBytesShownAsUnicode) {
  std::string line = "10 OPEN \"<&>\x81\x01'\" FOR INPUT AS 1";
  ProgramModel m = modelOf({line}, "<A&B>.BAS");
  ModelName item;
  item.text = "  <&>\x81\x01'\"";
  item.category = NameCategory::IoItem;
  item.typeCode = 6;
  item.places.push_back({1, 10, 6});
  item.statements.push_back(10);
  m.names.push_back(item);
  std::string page = htmlPage(m, {}, {});
  EXPECT_TRUE(has(page, "<title>&lt;A&amp;B&gt;.BAS — cross-reference</title>"));
  EXPECT_TRUE(
      has(page, "OPEN &quot;<a class=\"io\" href=\"#N0\">&lt;&amp;&gt;ü☺&#39;</a>&quot; FOR"));
  EXPECT_TRUE(has(page, "<td class=\"name\">&lt;&amp;&gt;ü☺&#39;&quot;</td>"));
  EXPECT_FALSE(has(page, "<&>"));
}

TEST(HtmlExport, AStopSaysWhereWhyAndHowToReadTheRest) {
  ProgramModel m = modelOf({"10 GOTO 30"});
  addRef(m, 1, ReferenceKind::Goto, "30");
  m.lines.push_back("PRINT 2");
  m.stop = ModelStop{"DIRECT STATEMENT IN FILE", "PRINT 2", 2};
  std::string page = htmlPage(m, {});
  EXPECT_TRUE(has(page, "<div class=\"line stop\" id=\"F2\">"));
  EXPECT_TRUE(has(page,
                  "<strong>Processing stopped</strong> at <a href=\"#F2\">line 2</a>: DIRECT "
                  "STATEMENT IN FILE. The page shows the 1 line read before it"));
  EXPECT_TRUE(has(page, "<code>korvatex export html --unnumbered PROG.BAS</code>"));
  // A target past the stop is not called missing; the checks are not run.
  EXPECT_TRUE(has(page,
                  "<a class=\"unread\" href=\"#unread-30\" title=\"goto: not among the lines read "
                  "before the stop\">30</a>"));
  EXPECT_TRUE(has(page, "<tr id=\"unread-30\">"));
  EXPECT_TRUE(has(page, "Not checked: processing stopped"));
  HtmlPageInput unnumbered;
  unnumbered.reading.unnumbered = true;
  EXPECT_FALSE(has(htmlPage(m, {}, unnumbered), "--unnumbered"));
}

TEST(HtmlExport, TheRoutineIndexNamesEachRoutineByItsRemark) {
  ProgramModel m = modelOf({"10 GOSUB 100:GOSUB 100", "20 GOSUB 200", "30 END",
                            "100 REM *** PRINT SCORE & TIME ***", "110 RETURN", "200 RETURN"});
  addRef(m, 1, ReferenceKind::Gosub, "100");
  addRef(m, 1, ReferenceKind::Gosub, "100", 2);
  addRef(m, 2, ReferenceKind::Gosub, "200");
  std::string page = htmlPage(m, {}, {});
  EXPECT_TRUE(has(page, "<summary>Routines (2)</summary>"));
  EXPECT_TRUE(
      has(page,
          "<li><a href=\"#L100\"><b>100</b> PRINT SCORE &amp; TIME</a> <a class=\"callers\" "
          "href=\"#S100\" title=\"statements that call it\">1 caller</a></li>"));
  EXPECT_TRUE(has(page, "<li><a href=\"#L200\"><b>200</b> <i>no remark</i></a>"));
}

TEST(HtmlExport, TheGraphIsInlineWithItsTooltipsAsTitles) {
  HtmlGraph graph{
      "<?xml version=\"1.0\"?>\n<!DOCTYPE svg>\n<svg id=\"g\"><title>PROG</title>\n"
      "<g id=\"node1\" class=\"node\">\n<title>s0</title>\n<g id=\"a_node1\"><a "
      "xlink:href=\"#L10\" xlink:title=\"The main program, from 10\">\n<text>10</text>\n</a>\n"
      "</g></g>\n<g id=\"edge1\" class=\"edge\">\n<title>s0&#45;&gt;s1</title>\n<g "
      "id=\"a_edge1\"><a xlink:title=\"10 calls 100\">\n<path/>\n</a></g></g></svg>\n",
      ""};
  std::string page = htmlPage(sample(), graph, {});
  EXPECT_TRUE(has(page, "<div class=\"graph\">\n<svg id=\"g\">\n"));
  EXPECT_TRUE(has(page, "<a xlink:href=\"#L10\"><title>The main program, from 10</title>\n"));
  EXPECT_TRUE(has(page, "<a><title>10 calls 100</title>\n<path/>"));
  EXPECT_FALSE(has(page, "<title>s0"));
  EXPECT_FALSE(has(page, "<?xml"));
  std::string without = htmlPage(sample(), {"", "Graphviz is not installed"}, {});
  EXPECT_TRUE(has(without, "<p>Graphviz is not installed</p>"));
}

}  // namespace
}  // namespace korva
