// The lister's error recovery: the decision table, and the waits with the
// F10 trap held.
#include "faces/lister/lister_error_handler.h"

#include <gtest/gtest.h>

#include "platform/devices/basic_error.h"
#include "faces/lister/lister_test_support.h"

namespace korva {
namespace {

using test::ListerHarness;

// One input pair with the row and outcome expected for it. Beep and empty lines have no columns
// because the test derives them from the case number.
struct DecisionCase {
  int error;
  Operation operation;
  int caseNumber;
  ListerOutcome then;
};

// Several rows probe the order of the table rather than a single test: 70 and 71 at XrefOpenTest
// must stop at cases 3 and 4 before case 6 can take them, and 53 is listed with four operations
// because it lands in case 1, 6 or 7 depending on the step that failed.
const std::vector<DecisionCase>& decisionCases() {
  static const std::vector<DecisionCase> cases = {
      {53, Operation::HandOffOpen, 1, ListerOutcome::Repeat},
      {62, Operation::HandOffRead, 2, ListerOutcome::NextNumber},
      // Input past end elsewhere is a numbered error.
      {62, Operation::Other, 8, ListerOutcome::GiveUp},
      {62, Operation::HandOffOpen, 8, ListerOutcome::GiveUp},
      {70, Operation::Other, 3, ListerOutcome::Repeat},
      {70, Operation::XrefOpenTest, 3, ListerOutcome::Repeat},
      {71, Operation::HandOffOpen, 4, ListerOutcome::Repeat},
      {71, Operation::XrefOpenTest, 4, ListerOutcome::Repeat},
      {24, Operation::Other, 5, ListerOutcome::Repeat},
      {25, Operation::Other, 5, ListerOutcome::Repeat},
      {27, Operation::HandOffRead, 5, ListerOutcome::Repeat},
      {53, Operation::XrefOpenTest, 6, ListerOutcome::Repeat},
      {64, Operation::XrefOpenTest, 6, ListerOutcome::Repeat},
      {53, Operation::Other, 7, ListerOutcome::Repeat},
      {53, Operation::HandOffRead, 7, ListerOutcome::Repeat},
      {57, Operation::Other, 8, ListerOutcome::GiveUp},
      {61, Operation::Other, 8, ListerOutcome::GiveUp},
      {75, Operation::HandOffOpen, 8, ListerOutcome::GiveUp},
  };
  return cases;
}

TEST(ListerDecisionTable, FirstFittingCaseApplies) {
  for (const DecisionCase& c : decisionCases()) {
    ListerDecision d = decideListerError(c.error, c.operation, "B:PROG.REF");
    EXPECT_EQ(d.caseNumber, c.caseNumber) << "error " << c.error;
    EXPECT_EQ(d.then, c.then) << "error " << c.error;
    EXPECT_EQ(d.beep, c.caseNumber != 2) << "error " << c.error;
    // Two empty lines for the numbered error, none for the silent move to the next number, one for
    // the cases that wait for the space bar.
    EXPECT_EQ(d.emptyLines, c.caseNumber == 8 ? 2 : c.caseNumber == 2 ? 0 : 1);
  }
}

// The same file name is passed for each row, but only the XrefOpenTest message contains it. The
// last rows fix the number field: 5 is padded to three places, and 1234, too wide for them, is
// shown in full behind a percent sign.
TEST(ListerDecisionTable, MessagesAsShown) {
  struct {
    int error;
    Operation operation;
    const char* message;
  } cases[] = {
      {53, Operation::HandOffOpen,
       "Ready cross reference program disk, then press space bar to continue."},
      {70, Operation::Other,
       "Disk write protected.  Remove write protect tab & press space bar to continue."},
      {71, Operation::Other,
       "Disk not ready.  Insert disk and/or close door; press space bar to continue"},
      {27, Operation::Other, "Printer not ready.  Ready printer & press space bar to continue."},
      {53, Operation::XrefOpenTest,
       "Insert disk containing File  B:PROG.REF  and press space bar to continue."},
      {57, Operation::Other, "Error  57  has occurred.  See the BASIC manual for explanation."},
      {5, Operation::Other, "Error   5  has occurred.  See the BASIC manual for explanation."},
      {1234, Operation::Other, "Error %1234  has occurred.  See the BASIC manual for explanation."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decideListerError(c.error, c.operation, "B:PROG.REF").message, c.message);
}

// The keys before the space bar must be skipped, and handle must return normally, since that
// return is what asks for the repeat.
TEST(ListerErrorHandler, RepeatWaitsForTheSpaceBarOnly) {
  ListerHarness h("ab<F1><ENTER><SPACE>");
  h.console.print("work");
  h.errors.handle(BasicError(71), Operation::Other);
  EXPECT_EQ(h.terminal.beeps(), 1);
  // "work" takes row 1, the empty line row 2 and the message row 3, which leaves the cursor on row
  // 4.
  EXPECT_EQ(h.console.screen().row(), 4);
  EXPECT_EQ(h.row(3).substr(0, 15), "Disk not ready.");
}

// The script is empty, so this case must get by without waiting for a key; the cursor still on row
// 1 shows that nothing was printed.
TEST(ListerErrorHandler, EmptyHandOffFileMovesOnSilently) {
  ListerHarness h("");
  EXPECT_THROW(h.errors.handle(BasicError(62), Operation::HandOffRead), HandOffNextNumber);
  EXPECT_EQ(h.terminal.beeps(), 0);
  EXPECT_EQ(h.console.screen().row(), 1);
}

// F10 is remembered while the trap is held, x is ignored, and the throw comes once the space bar
// ends the wait.
TEST(ListerErrorHandler, F10DuringTheSpaceWaitReturnsWhenTheWaitEnds) {
  ListerHarness h("<F10>x<SPACE>");
  EXPECT_THROW(h.errors.handle(BasicError(25), Operation::Other), ReturnToAnalyser);
  // The hold must be gone although handle left by an exception.
  EXPECT_FALSE(h.console.trap().held());
}

TEST(ListerErrorHandler, NumberedErrorWaitsForF10Only) {
  ListerHarness h("<SPACE><ENTER>q<F10>");
  EXPECT_THROW(h.errors.handle(BasicError(62), Operation::Other), ReturnToAnalyser);
  // Two empty lines come first, so the message stands on row 3.
  EXPECT_EQ(h.row(3).substr(0, 14), "Error  62  has");
  EXPECT_EQ(h.row(25).substr(0, 54), "                      (F10 KEY TO RETURN TO MAIN MENU)");
}

// No handler fires here: F10 comes back from waitKey as a key, and the wait loop itself throws.
TEST(ListerErrorHandler, NumberedErrorWithTheTrapDisarmedStillLeavesOnF10) {
  ListerHarness h("<SPACE><F10>");
  h.console.trap().disarm();
  EXPECT_THROW(h.errors.handle(BasicError(57), Operation::Other), ReturnToAnalyser);
}

}  // namespace
}  // namespace korva
