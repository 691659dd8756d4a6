/*
 * Builds CheckedProgram values by hand, renders them with checkJson or checkSarif, parses the
 * output back and compares single fields, so spacing does not matter. The programs are never read
 * from disk; their names and findings exist only here. uriReference is tested directly as well as
 * through a SARIF result.
 */
#include "checks/findings_output.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

using json = nlohmann::ordered_json;

TEST(FindingsExportTest, JsonHasEveryProgramItsFindingsAndTheTotals) {
  // The charset stays at its default, Pc, so byte 0x81 in the name has to come out as U+00FC in
  // the document.
  CheckedProgram bad{"B\x81.BAS",
                     true,
                     "",
                     {{{2, 9, "line 50 is not defined"}, findCheck("undefined-line")},
                      {{3, 1, "never run"}, findCheck("unreachable")}}};
  CheckedProgram missing{
      .name = "M.BAS", .checked = false, .failure = "cannot open", .findings = {}};
  json doc = json::parse(checkJson({bad, missing}));
  // The totals run over all programs: one error and one warning from the first, nothing from the
  // program that was not checked.
  EXPECT_EQ(doc["summary"], json::parse(R"({"errors": 1, "warnings": 1, "notes": 0})"));
  EXPECT_EQ(doc["programs"][0]["name"], "B\u00fc.BAS");
  EXPECT_EQ(doc["programs"][0]["findings"][0],
            json::parse(R"({"check": "undefined-line", "severity": "error", "line": 2,
                            "column": 9, "text": "line 50 is not defined"})"));
  EXPECT_EQ(doc["programs"][1]["checked"], false);
  EXPECT_EQ(doc["programs"][1]["failure"], "cannot open");
  EXPECT_FALSE(doc["programs"][0].contains("failure"));
}

TEST(FindingsExportTest, SarifNamesEveryRuleAndPointsEachResultAtItsRule) {
  CheckedProgram bad{.name = "dir/A B.BAS",
                     .checked = true,
                     .failure = "",
                     .findings = {{{3, 1, "never run"}, findCheck("unreachable")}}};
  CheckedProgram missing{
      .name = "M.BAS", .checked = false, .failure = "cannot open", .findings = {}};
  json log = json::parse(checkSarif({bad, missing}, "9.9"));
  const json& run = log["runs"][0];
  EXPECT_EQ(run["tool"]["driver"]["rules"].size(), allChecks().size());
  const json& result = run["results"][0];
  // The rule is looked up through the result's own ruleIndex, so the test holds when checks are
  // added or reordered.
  EXPECT_EQ(run["tool"]["driver"]["rules"][result["ruleIndex"].get<size_t>()]["id"], "unreachable");
  EXPECT_EQ(result["level"], "warning");
  EXPECT_EQ(result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], "dir/A%20B.BAS");
  // Without kept lines the column is passed on as it is, and the region has no end.
  EXPECT_EQ(result["locations"][0]["physicalLocation"]["region"],
            json::parse(R"({"startLine": 3, "startColumn": 1})"));
  // One program that could not be opened marks the whole run unsuccessful, though the other was
  // checked.
  EXPECT_EQ(run["invocations"][0]["executionSuccessful"], false);
  EXPECT_EQ(run["invocations"][0]["toolExecutionNotifications"][0]["message"]["text"],
            "M.BAS: cannot open");
}

// SARIF counts columns in characters: a UTF-8 program's characters before
// the finding, not its bytes; each text is Unicode once.
TEST(FindingsExportTest, SarifColumnsAndTextsFollowTheProgramsCharacterSet) {
  // Both lines have their finding at the last digit of 50. In UTF-8 the two characters before it
  // take four bytes, so byte column 21 is character 19; in the Pc set each takes one byte and 19
  // stays 19.
  const std::string line = "10 A$=\"\xC3\xB6\xC3\xB6\": GOTO 50";
  const std::string pcLine = "10 A$=\"\x94\x94\": GOTO 50";
  struct Case {
    TextCharset charset;
    std::string line, text;
    long byteColumn, column;
    const char* shown;
  } cases[] = {
      {TextCharset::Utf8, line, "'A$=\"\xC3\xB6\"'", 21, 19, "'A$=\"\u00f6\"'"},
      {TextCharset::Pc, pcLine, "'A$=\"\x94\"'", 19, 19, "'A$=\"\u00f6\"'"},
  };
  for (const Case& c : cases) {
    CheckedProgram p{.name = "P.BAS",
                     .checked = true,
                     .failure = "",
                     .findings = {{{1, c.byteColumn, c.text}, findCheck("undefined-line")}}};
    p.charset = c.charset;
    p.lines = {c.line};
    // Copied, not bound by reference: the parsed document is a temporary that is gone after this
    // statement.
    const json result = json::parse(checkSarif({p}, "9.9"))["runs"][0]["results"][0];
    EXPECT_EQ(result["locations"][0]["physicalLocation"]["region"]["startColumn"], c.column);
    EXPECT_EQ(result["message"]["text"], c.shown);
    const json finding = json::parse(checkJson({p}))["programs"][0]["findings"][0];
    EXPECT_EQ(finding["column"], c.byteColumn) << "the check JSON counts bytes";
    EXPECT_EQ(finding["text"], c.shown);
  }
}

TEST(FindingsExportTest, UriReferences) {
  EXPECT_EQ(uriReference("GAME.BAS"), "GAME.BAS");
  EXPECT_EQ(uriReference("/tmp/my game#1.BAS"), "file:///tmp/my%20game%231.BAS");
  EXPECT_EQ(uriReference("<stdin>"), "%3Cstdin%3E");
  // The raw byte is escaped without converting it to Unicode first.
  EXPECT_EQ(uriReference("\x81"), "%81");
}

}  // namespace
}  // namespace korva
