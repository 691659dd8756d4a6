/*
 * Checks the number layouts and, for every report function, the exact screen row, cursor movement,
 * beep count and flag. The texts are compared with their trailing blanks, which the bench's
 * messages() would strip.
 */
#include "analyser/analysis/diagnostics.h"

#include <gtest/gtest.h>

#include "analyser/analysis/analysis_test_support.h"

namespace korva {
namespace {

TEST(NumberFormats, StatementNumberAndFields) {
  EXPECT_EQ(statementNumberText(100), " 100 ");
  EXPECT_EQ(statementNumberText(0), " 0 ");
  EXPECT_EQ(statementNumberText(65529), " 65529 ");
  EXPECT_EQ(numberField(20, 5), "   20");
  EXPECT_EQ(numberField(65529, 5), "65529");
  EXPECT_EQ(numberField(123456, 5), "%123456");
}

TEST(Diagnostics, EachMessageBeepsPrintsALineAndSetsTheFlag) {
  struct Case {
    // Lambdas without captures convert to this pointer type, which gives report functions with
    // different parameters one signature.
    void (*report)(Diagnostics&);
    const char* text;
    bool setsFlag;
  };
  const Case cases[] = {
      {[](Diagnostics& d) { reportSyntaxError(d, 100); }, "SYNTAX ERROR IN STATEMENT  100 ", true},
      {[](Diagnostics& d) { reportMissingParameter(d, 7); }, "MISSING PARAMETER IN STATEMENT  7 ",
       true},
      {[](Diagnostics& d) { reportInvalidParameter(d, 65529); },
       "INVALID PARAMETER IN STATEMENT  65529 ", true},
      {[](Diagnostics& d) { reportCommand(d, 100, "RUN "); },
       "** CAUTION ** - STATEMENT NO.   100 CONTAINS A COMMAND...  RUN ", true},
      {[](Diagnostics& d) { reportIncompleteLiteral(d, "\"ABC"); },
       "INCOMPLETE CHARACTER STRING IN STATEMENT \"ABC", false},
  };
  for (const auto& c : cases) {
    // A new bench per case starts with no beeps and a lowered flag.
    test::AnalysisBench bench;
    // Starting in column 5 shows that the text begins at the cursor: four blanks must precede it.
    bench.console.locate(21, 5);
    c.report(bench.diagnostics);
    std::string expected = std::string(4, ' ') + c.text;
    EXPECT_EQ(bench.console.screen().rowText(21),
              expected + std::string(80 - expected.size(), ' '));
    // The message ends its line, which moves the cursor to column 1 of the next row.
    EXPECT_EQ(bench.console.screen().row(), 22);
    EXPECT_EQ(bench.console.screen().col(), 1);
    EXPECT_EQ(bench.terminal.beeps(), 1);
    EXPECT_EQ(bench.shown, c.setsFlag) << c.text;
  }
}

}  // namespace
}  // namespace korva
