/*
 * Pins the number layouts and the exact wording of the diagnostics. A table pairs each report
 * function with the kind, statement and text expected, and one loop runs them all, each on a new
 * fixture. The lambdas capture nothing, which lets them convert to the plain function pointer in
 * the table.
 */
#include "engine/analysis/diagnostics.h"

#include <gtest/gtest.h>

#include "engine/analysis/analysis_test_support.h"

namespace korva {
namespace {

TEST(NumberFormats, StatementNumberAndFields) {
  EXPECT_EQ(statementNumberText(100), " 100 ");
  EXPECT_EQ(statementNumberText(0), " 0 ");
  EXPECT_EQ(statementNumberText(65529), " 65529 ");
  EXPECT_EQ(numberField(20, 5), "   20");
  EXPECT_EQ(numberField(65529, 5), "65529");
  // A number too wide for its field is not cut: all six digits appear behind a percent sign.
  EXPECT_EQ(numberField(123456, 5), "%123456");
}

TEST(Diagnostics, EachMessageIsToldWithItsKindAndSetsTheFlag) {
  struct Case {
    void (*report)(Diagnostics&);
    DiagnosticKind kind;
    long statement;
    const char* text;
    bool setsFlag;
  };
  using K = DiagnosticKind;
  // The two blanks before a number are the message's own and the one in place of the sign. The
  // incomplete string is the one case that leaves the flag unset.
  const Case cases[] = {
      {[](Diagnostics& d) { reportSyntaxError(d, 100); }, K::SyntaxError, 100,
       "SYNTAX ERROR IN STATEMENT  100 ", true},
      {[](Diagnostics& d) { reportMissingParameter(d, 7); }, K::MissingParameter, 7,
       "MISSING PARAMETER IN STATEMENT  7 ", true},
      {[](Diagnostics& d) { reportInvalidParameter(d, 65529); }, K::InvalidParameter, 65529,
       "INVALID PARAMETER IN STATEMENT  65529 ", true},
      {[](Diagnostics& d) { reportCommand(d, 100, "RUN "); }, K::CommandCaution, 100,
       "** CAUTION ** - STATEMENT NO.   100 CONTAINS A COMMAND...  RUN ", true},
      {[](Diagnostics& d) { reportIncompleteLiteral(d, 30, "\"ABC"); }, K::IncompleteString, 30,
       "INCOMPLETE CHARACTER STRING IN STATEMENT \"ABC", false},
  };
  for (const auto& c : cases) {
    test::AnalysisFixture bench;
    bench.state.fileLine = 4;
    c.report(bench.diagnostics);
    EXPECT_EQ(bench.observer.diagnostics,
              (std::vector<test::RecordedDiagnostic>{{c.kind, c.text, c.statement, 4}}));
    EXPECT_EQ(bench.observer.statementDiagnosticTold(), c.setsFlag) << c.text;
  }
}

}  // namespace
}  // namespace korva
