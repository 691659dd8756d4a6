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
  addRef(m, 1, LineRefKind::Gosub, "100");
  addRef(m, 1, LineRefKind::Goto, "9000");
  addRef(m, 2, LineRefKind::Goto, "70000");
  addName(m, "GOSUB", NameCategory::ReservedWord, 5, "GOSUB", {1});
  addName(m, "X", NameCategory::Variable, 2, "X", {3});
  m.diagnostics.push_back({LoadNoteKind::LongLine, NoteSeverity::Warning, "LINE 2 IS LONG", 20, 2});
  return m;
}

TEST(HtmlExport, ListingLinesAreAnchorsAndReferencesLinkToThem) {
  std::string page = htmlPage(sample(), {});
  EXPECT_TRUE(has(page,
                  "<div class=\"line\" id=\"L100\"><span class=\"fl\">3</span>"
                  "<a class=\"def\" href=\"#S100\" title=\"who refers here\">100</a> "
                  "<a class=\"var\" href=\"#N3\">X</a>=1:<a class=\"kw\" href=\"#N2\">RETURN</a>"
                  "</div>"));
  EXPECT_TRUE(has(page,
                  "<a class=\"kw\" href=\"#N0\">GOSUB</a> "
                  "<a class=\"ref\" href=\"#L100\" title=\"gosub\">100</a>"));
  EXPECT_TRUE(has(
      page, "<a class=\"bad\" href=\"#missing-9000\" title=\"goto: no such statement\">9000</a>"));
  // 70000 is line 7000 and a 0, as the interpreter reads it.
  EXPECT_TRUE(has(
      page, "<a class=\"bad\" href=\"#missing-7000\" title=\"goto: no such statement\">7000</a>"));
  EXPECT_TRUE(has(page, "<tr id=\"missing-9000\">"));
  EXPECT_TRUE(has(page, "<tr id=\"missing-7000\">"));
  EXPECT_TRUE(has(page, ":target {"));
}

TEST(HtmlExport, TablesLinkBackToTheLines) {
  std::string page = htmlPage(sample(), {});
  EXPECT_TRUE(has(page,
                  "<tr id=\"S100\"><td><a href=\"#L100\">100</a></td><td>3</td>"
                  "<td class=\"refs\"><a href=\"#L10\" title=\"gosub\">10</a></td></tr>"));
  EXPECT_TRUE(has(page,
                  "<tr id=\"N3\"><td class=\"name\">X</td><td>single</td><td class=\"name\"></td>"
                  "<td class=\"refs\"><a href=\"#L100\">100</a></td></tr>"));
  EXPECT_TRUE(has(page, "<li><a href=\"#L20\">line 2</a> (long-line): LINE 2 IS LONG</li>"));
}

TEST(HtmlExport, EveryTextIsEscapedAndPcBytesShownAsUnicode) {
  std::string line = "10 OPEN \"<&>\x81\x01'\" FOR INPUT AS 1";
  ProgramModel m = modelOf({line}, "<A&B>.BAS");
  m.names.clear();
  ModelName item;
  item.text = "  <&>\x81\x01'\"";
  item.category = NameCategory::IoItem;
  item.typeCode = 6;
  item.places.push_back({1, 10, 6});
  item.statements.push_back(10);
  m.names.push_back(item);
  std::string page = htmlPage(m, {});
  EXPECT_TRUE(has(page, "<title>&lt;A&amp;B&gt;.BAS — cross-reference</title>"));
  EXPECT_TRUE(
      has(page, "OPEN &quot;<a class=\"io\" href=\"#N0\">&lt;&amp;&gt;ü☺&#39;</a>&quot; FOR"));
  EXPECT_TRUE(has(page, "<td class=\"name\">&lt;&amp;&gt;ü☺&#39;&quot;</td>"));
  EXPECT_FALSE(has(page, "<&>"));
}

TEST(HtmlExport, AStopIsShownAndLinkedToItsLine) {
  ProgramModel m = modelOf({"10 PRINT"});
  m.lines.push_back("PRINT 2");
  m.stop = ModelStop{"DIRECT STATEMENT IN FILE", "PRINT 2", 2};
  std::string page = htmlPage(m, {});
  EXPECT_TRUE(has(page, "<div class=\"line\" id=\"F2\">"));
  EXPECT_TRUE(has(
      page,
      "<a class=\"bad\" href=\"#F2\">line 2</a>: processing stopped: DIRECT STATEMENT IN FILE"));
}

TEST(HtmlExport, TheGraphIsInlineWithoutItsProlog) {
  HtmlGraph graph{"<?xml version=\"1.0\"?>\n<!DOCTYPE svg>\n<svg id=\"g\"></svg>\n", ""};
  std::string page = htmlPage(sample(), graph);
  EXPECT_TRUE(has(page, "<div class=\"graph\">\n<svg id=\"g\"></svg>"));
  EXPECT_FALSE(has(page, "<?xml"));
  std::string without = htmlPage(sample(), {"", "Graphviz is not installed"});
  EXPECT_TRUE(has(without, "<p>Graphviz is not installed</p>"));
}

}  // namespace
}  // namespace korva
