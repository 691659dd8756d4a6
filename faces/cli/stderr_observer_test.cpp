/*
 * Checks the exact text the observer gathers, with and without quiet, and the trimming and
 * character conversion of diagnosticLine.
 */
#include "faces/cli/stderr_observer.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(StderrObserver, WarningsAndStopsInTheFormEditorsRead) {
  StderrObserver observer("PROG.BAS", false);
  // The prefix takes the last number, the line in the file; the 698 shown comes from the message
  // text. The blank after it is dropped.
  observer.diagnostic({DiagnosticKind::SyntaxError, "SYNTAX ERROR IN STATEMENT  698 ", 698, 37});
  observer.stopped(FatalStop("DIRECT STATEMENT IN FILE", "PRINT", 1));
  EXPECT_EQ(observer.text(),
            "PROG.BAS:37: warning: SYNTAX ERROR IN STATEMENT  698\n"
            "PROG.BAS:1: error: DIRECT STATEMENT IN FILE\n");
}

TEST(StderrObserver, QuietKeepsOnlyTheStop) {
  StderrObserver observer("P.BAS", true);
  observer.diagnostic({DiagnosticKind::MissingParameter, "MISSING PARAMETER", 10, 2});
  observer.stopped(FatalStop("INVALID STATEMENT NUMBER", "65530 END", 3));
  EXPECT_EQ(observer.text(), "P.BAS:3: error: INVALID STATEMENT NUMBER\n");
}

TEST(DiagnosticLine, PcCharactersShownAsUnicode) {
  // Byte C4 is the horizontal box line in the PC character set, U+2500 in Unicode.
  EXPECT_EQ(diagnosticLine("P.BAS", 4, "warning", "INCOMPLETE \"\xc4\xc4   "),
            "P.BAS:4: warning: INCOMPLETE \"\u2500\u2500\n");
  EXPECT_EQ(diagnosticLine("P.BAS", 4, "warning", "   "), "P.BAS:4: warning: \n");
}

}  // namespace
}  // namespace korva
