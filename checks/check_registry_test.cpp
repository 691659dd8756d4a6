/*
 * Tests the choice of checks by name, the severity threshold, and a whole run from lines of BASIC
 * to formatted findings. The choices are compared as lists of names, so the order of the check
 * table is tested along with its contents.
 */
#include "checks/check_registry.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

std::vector<std::string> names(const CheckChoice& choice) {
  std::vector<std::string> out;
  for (const auto* c : choice.checks) out.emplace_back(c->name);
  return out;
}

// unused-fn comes last though the notes stand before it in the table: a choice follows the table,
// not the severity. used-once, once enabled, therefore lands before unused-fn and not at the end.
TEST(CheckRegistryTest, DefaultsDisableAndEnable) {
  const std::vector<std::string> defaults = {"undefined-line",  "duplicate-line", "invalid-line",
                                             "long-line",       "line-order",     "unreachable",
                                             "dead-after-jump", "jump-into-loop", "for-next",
                                             "gosub-no-return", "unused-fn"};
  EXPECT_EQ(names(chooseChecks({}, {})), defaults);
  EXPECT_EQ(names(chooseChecks({"unreachable", "line-order"}, {"used-once"})),
            (std::vector<std::string>{"undefined-line", "duplicate-line", "invalid-line",
                                      "long-line", "dead-after-jump", "jump-into-loop", "for-next",
                                      "gosub-no-return", "used-once", "unused-fn"}));
  // An unknown name stops the choice before any check is added, so the defaults are absent too.
  auto bad = chooseChecks({"no-such"}, {});
  EXPECT_EQ(bad.error, "unknown check 'no-such'");
  EXPECT_TRUE(bad.checks.empty());
}

// Covers "all" in either list, and a single check enabled against a disabled "all".
TEST(CheckRegistryTest, AllNamesEveryCheck) {
  std::vector<std::string> every;
  for (const auto& c : allChecks()) every.emplace_back(c.name);
  EXPECT_EQ(names(chooseChecks({}, {"all"})), every);
  EXPECT_TRUE(names(chooseChecks({"all"}, {})).empty());
  EXPECT_EQ(names(chooseChecks({"all"}, {"unreachable"})), std::vector<std::string>{"unreachable"});
}

TEST(CheckRegistryTest, FindingsAtOrAboveALevel) {
  std::vector<ReportedFinding> warning = {{{1, 1, "w"}, findCheck("unreachable")}};
  EXPECT_FALSE(hasFindingAtOrAbove(warning, Severity::Error));
  EXPECT_TRUE(hasFindingAtOrAbove(warning, Severity::Warning));
  EXPECT_TRUE(hasFindingAtOrAbove(warning, Severity::Note));
  // Without findings even the lowest level is not reached.
  EXPECT_FALSE(hasFindingAtOrAbove({}, Severity::Note));
  EXPECT_EQ(parseSeverity("warning"), Severity::Warning);
  EXPECT_EQ(parseSeverity("note"), Severity::Note);
  EXPECT_FALSE(parseSeverity("fatal").has_value());
}

// Looks up each check by name and dereferences the result at once, so renaming one of these checks
// makes the test crash instead of fail.
TEST(CheckRegistryTest, SeveritiesOfTheChecks) {
  EXPECT_EQ(findCheck("undefined-line")->severity, Severity::Error);
  EXPECT_EQ(findCheck("duplicate-line")->severity, Severity::Error);
  EXPECT_EQ(findCheck("invalid-line")->severity, Severity::Error);
  EXPECT_EQ(findCheck("unreachable")->severity, Severity::Warning);
  EXPECT_EQ(findCheck("used-once")->severity, Severity::Note);
}

TEST(CheckRegistryTest, FindingsSortedByLineAndFormatted) {
  auto model = testing::modelOf({"10 GOTO 50", "30 PRINT", "20 GOTO 70000", "20 END"});
  auto findings = runChecks(model, chooseChecks({}, {}).checks);
  std::vector<std::string> lines;
  for (const auto& f : findings) lines.push_back(formatFinding("PROG.BAS", f));
  // Two findings share 4:1; duplicate-line comes before unreachable because it stands earlier in
  // the table.
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "PROG.BAS:1:9: error: line 50 is not defined (referred to in 10) [undefined-line]",
                "PROG.BAS:3:1: warning: line 20 follows line 30; BASIC sorts it before that line "
                "[line-order]",
                "PROG.BAS:3:9: error: line number 70000 is above 65529 (referred to in 20) "
                "[invalid-line]",
                "PROG.BAS:4:1: error: line 20 is defined again (first at 3:1); only this one is "
                "kept [duplicate-line]",
                "PROG.BAS:4:1: warning: lines 20-30 are never run: no jump reaches 20 and the "
                "line before does not run on into it [unreachable]",
            }));
  EXPECT_EQ(formatSummary("PROG.BAS", findings), "PROG.BAS: 3 errors, 2 warnings, 0 notes");
  EXPECT_TRUE(hasError(findings));
  EXPECT_EQ(formatSummary("A.BAS", {}), "A.BAS: 0 errors, 0 warnings, 0 notes");
}

}  // namespace
}  // namespace korva
