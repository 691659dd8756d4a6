/*
 * Checks the classifier's name helpers on their own, without scanning a line. The array mark needs
 * no context at all. The suffix and reserved-name checks run on a fixture with the reserved words
 * loaded, and their syntax errors are read back from the recording observer.
 */
#include "engine/analysis/classify.h"

#include <gtest/gtest.h>

#include "engine/analysis/analysis_test_support.h"

namespace korva {
namespace {

TEST(MarkArray, KeepsEvenLength) {
  struct Case {
    const char* name;
    const char* marked;
  };
  const Case cases[] = {{"A ", "A() "}, {"AB", "AB()"}, {"A$", "A$()"}, {"AB$ ", "AB$() "}};
  for (const auto& c : cases) {
    std::string n = c.name;
    markArray(n);
    EXPECT_EQ(n, c.marked);
    EXPECT_EQ(n.size() % 2, 0u);
  }
}

TEST(CheckTypeSuffix, ReservedWordsWithASuffix) {
  struct Case {
    const char* name;
    const char* after;
    bool syntaxError;
  };
  // "PRINT$" without its suffix is the reserved "PRINT " and so an error, while "AB$ " leaves
  // "AB", which is free.
  const Case cases[] = {
      {"AB$ ", "AB$ ", false}, {"A$", "A$", false},         {"PRINT$", "PRINT$", true},
      {"END%", "END%", true},  {"CLOSE#", "CLOSE ", false}, {"WIDTH#", "WIDTH ", false},
      {"GET#", "GET#", true},  {"A ", "A ", false},         {"$ ", "$ ", false},
  };
  for (const auto& c : cases) {
    test::AnalysisFixture bench;
    std::string name = c.name;
    checkTypeSuffix(bench.ctx, name);
    EXPECT_EQ(name, c.after) << c.name;
    EXPECT_EQ(bench.observer.statementDiagnosticTold(), c.syntaxError) << c.name;
  }
}

TEST(CheckNotReserved, ReportsOnlyReservedWords) {
  test::AnalysisFixture bench;
  // Both calls share one observer, so the name that must stay silent has to come first.
  checkNotReserved(bench.ctx, "A ");
  EXPECT_FALSE(bench.observer.statementDiagnosticTold());
  checkNotReserved(bench.ctx, "END ");
  EXPECT_TRUE(bench.observer.statementDiagnosticTold());
}

}  // namespace
}  // namespace korva
