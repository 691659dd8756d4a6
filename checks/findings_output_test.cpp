#include "checks/findings_output.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

using json = nlohmann::ordered_json;

TEST(FindingsExportTest, JsonHasEveryProgramItsFindingsAndTheTotals) {
  CheckedProgram bad{"B\x81.BAS",
                     true,
                     "",
                     {{{2, 9, "line 50 is not defined"}, findCheck("undefined-line")},
                      {{3, 1, "never run"}, findCheck("unreachable")}}};
  CheckedProgram missing{"M.BAS", false, "cannot open", {}};
  json doc = json::parse(checkJson({bad, missing}));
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
  CheckedProgram bad{"dir/A B.BAS", true, "", {{{3, 1, "never run"}, findCheck("unreachable")}}};
  CheckedProgram missing{"M.BAS", false, "cannot open", {}};
  json log = json::parse(checkSarif({bad, missing}, "9.9"));
  const json& run = log["runs"][0];
  EXPECT_EQ(run["tool"]["driver"]["rules"].size(), allChecks().size());
  const json& result = run["results"][0];
  EXPECT_EQ(run["tool"]["driver"]["rules"][result["ruleIndex"].get<size_t>()]["id"], "unreachable");
  EXPECT_EQ(result["level"], "warning");
  EXPECT_EQ(result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], "dir/A%20B.BAS");
  EXPECT_EQ(result["locations"][0]["physicalLocation"]["region"],
            json::parse(R"({"startLine": 3, "startColumn": 1})"));
  EXPECT_EQ(run["invocations"][0]["executionSuccessful"], false);
  EXPECT_EQ(run["invocations"][0]["toolExecutionNotifications"][0]["message"]["text"],
            "M.BAS: cannot open");
}

TEST(FindingsExportTest, UriReferences) {
  EXPECT_EQ(uriReference("GAME.BAS"), "GAME.BAS");
  EXPECT_EQ(uriReference("/tmp/my game#1.BAS"), "file:///tmp/my%20game%231.BAS");
  EXPECT_EQ(uriReference("<stdin>"), "%3Cstdin%3E");
  EXPECT_EQ(uriReference("\x81"), "%81");
}

}  // namespace
}  // namespace korva
