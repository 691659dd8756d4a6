/*
 * Checks the text, JSON, DOT and HTML forms of the map against fixture folders read from disk,
 * with the checks run on each. A test maps a folder, renders it and looks for exact pieces of the
 * result, so a change of wording or spacing in a renderer shows up here. Indexes such as p2 or
 * programs[1] rest on the order in which the reader lists the programs of a folder, and adding a
 * program to a fixture can shift them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "map/map_dot.h"
#include "map/map_html.h"
#include "map/map_json.h"
#include "map/map_reader.h"
#include "map/map_text.h"

namespace korva {
namespace {

// The source folder is a macro that has to be defined when compiling. The closing slash matters,
// as folder names are appended directly.
const std::string kFixtures = std::string(KORVA_SOURCE_DIR) + "/tests/map/";

// Holds a map together with its findings, which refer to programs by index and mean nothing
// without that map. The map is filled in the initialiser list, before the body runs the checks on
// it.
struct Mapped {
  FolderMap map;
  std::vector<MapFinding> findings;
  explicit Mapped(const std::string& folder) : map(readFolderMap({kFixtures + folder}, 2)) {
    findings = runMapChecks(map);
  }
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(MapText, ShowsEachProgramsLinksFilesAndTheFindings) {
  Mapped m("field-mismatch");
  std::string text = mapText(m.map, m.findings);
  EXPECT_TRUE(has(text, "3 programs, 2 data files")) << text;
  EXPECT_TRUE(has(text, "  OPEN \"people.dat\" for random as #1 len 22 -> PEOPLE.DAT  [line 10]"))
      << text;
  // The total is the sum of the widths, 20 + 2 = 22, and equals the record length of the OPEN
  // expected above.
  EXPECT_TRUE(has(text, "  FIELD #1: 20 AS NM$, 2 AS PHONE$ (22 bytes)  [line 20]")) << text;
  EXPECT_TRUE(
      has(text,
          "  PEOPLE.DAT (not in the folder): written by WRITER.BAS; read by OTHER.BAS, READER.BAS"))
      << text;
  EXPECT_TRUE(has(text, "\nFindings\n")) << text;
  // The two warnings are the field mismatches and the note is the file that is written but never
  // read.
  EXPECT_TRUE(has(text, "map: 0 errors, 2 warnings, 1 note\n")) << text;
}

TEST(MapText, ShowsEntryLinesCommonAndWhoStartsAProgram) {
  Mapped m("missing-entry-line");
  std::string text = mapText(m.map, m.findings);
  EXPECT_TRUE(
      has(text, "  CHAIN \"PART\",100 -> PART.BAS line 100, passing no variables  [line 10]"))
      << text;
  EXPECT_TRUE(has(
      text,
      "  CHAIN MERGE \"OVERLAY\",40,ALL -> OVERLAY.BAS line 40, passing all variables  [line 30]"))
      << text;
  EXPECT_TRUE(has(text, "  started by START.BAS (CHAIN 100), START.BAS (CHAIN 150)")) << text;
  Mapped c("common-mismatch");
  std::string common = mapText(c.map, c.findings);
  EXPECT_TRUE(has(common, "  COMMON A, B$, C\n")) << common;
  EXPECT_TRUE(has(common, "-> TYPES.BAS, passing COMMON A, B$, C  [line 20]")) << common;
}

TEST(MapText, SaysWhatIsMissingComputedOrNoProgram) {
  Mapped m("missing-program");
  std::string text = mapText(m.map, m.findings);
  EXPECT_TRUE(has(text, "RUN \"NOPE\" -> NOPE.BAS (missing)")) << text;
  EXPECT_TRUE(has(text, "LOAD \"PICTURE\" -> PICTURE.BAS (not a program)")) << text;
  EXPECT_TRUE(has(text, "PICTURE.BAS: a BSAVE memory image (first byte FDh), not a program"))
      << text;
  // The first name is a variable whose value is found in DATA, so it resolves to a program; the
  // second has no value that can be known before the run and must be reported as computed.
  Mapped r("resolve");
  std::string resolved = mapText(r.map, r.findings);
  EXPECT_TRUE(
      has(resolved, "CHAIN F$ (F$ = \"GAMEONE\" from DATA) -> GAMEONE.BAS, passing no variables"))
      << resolved;
  EXPECT_TRUE(has(resolved, "RUN P$ -> computed at run time  [line 60]")) << resolved;
}

// Parsing the output again also proves that it is well-formed JSON; the fields are then compared
// as values, whatever the layout of the text.
TEST(MapJson, HoldsProgramsLinksFilesAndFindings) {
  Mapped m("field-mismatch");
  nlohmann::json doc = nlohmann::json::parse(mapJson(m.map, m.findings));
  EXPECT_EQ(doc["format"], kMapJsonFormatName);
  EXPECT_EQ(doc["version"], kMapJsonFormatVersion);
  ASSERT_EQ(doc["programs"].size(), 3u);
  // The programs come as OTHER.BAS, READER.BAS and WRITER.BAS, so index 1 is the reader.
  EXPECT_EQ(doc["programs"][1]["name"], "READER.BAS");
  EXPECT_EQ(doc["programs"][1]["fields"][0]["items"][0]["width"], 20);
  EXPECT_EQ(doc["programs"][1]["files"][0]["recordLength"], 22);
  EXPECT_EQ(doc["dataFiles"][0]["name"], "PEOPLE.DAT");
  EXPECT_EQ(doc["dataFiles"][0]["present"], false);
  EXPECT_EQ(doc["findings"].size(), 3u);
  EXPECT_EQ(doc["findings"][0]["check"], "field-mismatch");
  Mapped e("missing-entry-line");
  nlohmann::json links = nlohmann::json::parse(mapJson(e.map, e.findings))["links"];
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0]["entryLine"], 100);
  EXPECT_EQ(links[0]["state"], "found");
  EXPECT_EQ(links[2]["verb"], "CHAIN MERGE");
  EXPECT_EQ(links[2]["all"], true);
}

TEST(MapDot, TwoShapesLabelledEdgesClustersAndALegend) {
  Mapped m("data-files");
  std::string dot = mapDot(m.map);
  EXPECT_TRUE(has(dot, "subgraph \"cluster_0\" {")) << dot;
  EXPECT_TRUE(has(dot, "shape=box, label=\"READS.BAS\"")) << dot;
  EXPECT_TRUE(has(dot, "shape=cylinder")) << dot;
  EXPECT_TRUE(has(dot, "[label=\"OPEN output\"")) << dot;
  EXPECT_TRUE(has(dot, "subgraph \"cluster_legend\"")) << dot;
  Mapped e("missing-entry-line");
  std::string chains = mapDot(e.map);
  // The nodes are p0 for OVERLAY.BAS, p1 for PART.BAS and p2 for START.BAS. The whole edge line is
  // compared, so verb, entry line and style are tested together.
  EXPECT_TRUE(has(chains, "p2 -> p1 [label=\"CHAIN 100\", style=bold];")) << chains;
  EXPECT_TRUE(has(chains, "p2 -> p0 [label=\"CHAIN MERGE 40 ALL\", style=dashed];")) << chains;
  Mapped p("missing-program");
  std::string missing = mapDot(p.map);
  // The DOT text must hold a backslash followed by n, not a real line break, hence the doubled
  // backslash here.
  EXPECT_TRUE(has(missing, "label=\"NOPE.BAS\\n(missing)\"")) << missing;
  MapDotOptions linked;
  // The lambda refers to the map in p, which must still exist when mapDot calls it.
  linked.programPage = [&p](size_t i) { return mapPageName(p.map, i); };
  EXPECT_TRUE(has(mapDot(p.map, linked), "URL=\"MENU.BAS.html\""));
}

TEST(MapHtml, PagesLinkStartsToTheEntryLine) {
  Mapped e("missing-entry-line");
  // Program 2 is START.BAS, and its three links come in the order of its statements.
  std::vector<HtmlOutsideLink> links = mapOutsideLinks(e.map, 2);
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].href, "PART.BAS.html#L100");
  EXPECT_EQ(links[0].fileLine, 1);
  EXPECT_EQ(links[0].column, 10);
  EXPECT_EQ(links[0].length, 6);
  EXPECT_EQ(links[1].href, "PART.BAS.html") << "PART.BAS has no line 150";
  std::string page = mapProgramPage(e.map, 2);
  EXPECT_TRUE(has(page,
                  "<a class=\"out\" href=\"PART.BAS.html#L100\" title=\"CHAIN PART.BAS, line "
                  "100\">&quot;PART&quot;</a>"))
      << page.substr(0, 3000);
  // A tiny handwritten picture is enough to test that it is placed in the page, so Graphviz is not
  // needed.
  std::string index = mapIndexPage(e.map, e.findings, "<svg><g/></svg>", "");
  EXPECT_TRUE(has(index, "<div class=\"map\">\n<svg><g/></svg>")) << index;
  EXPECT_TRUE(has(index, "<a href=\"PART.BAS.html#L100\">PART.BAS</a>")) << index;
  // The finding is on the second line of the file, whose number is 20, so the link uses the
  // number's anchor and not #F2.
  EXPECT_TRUE(has(index, "START.BAS.html#L20")) << index;
}

}  // namespace
}  // namespace korva
