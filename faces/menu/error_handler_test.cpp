/*
 * Pins the analyser's error handling at three levels, from pure function to full handler. Tables
 * of rows first check decideAnalyserError and errorMessageText without a console. The HandlerTest
 * cases then pass a BasicError to handle() and look at its traces: beeps, screen rows, the trap,
 * and the exception or plain return that ends the call. Cases that reach a wait must script their
 * keys before calling handle(), because it reads them before it leaves. The last case runs the
 * handler inside guarded(), where a plain return means another try.
 */
#include "faces/menu/error_handler.h"

#include <gtest/gtest.h>

#include "faces/menu/dialogue_test_fixture.h"

namespace korva {
namespace {

using test::DialogueFixture;

constexpr ErrorMessage kNone = ErrorMessage::None;
constexpr MessageName kNoName = MessageName::None;

// One row for each decision of the handler, in the order it takes them.
TEST(AnalyserErrorDecision, EveryCase) {
  // The text in what is printed with a failed expectation, since the numbers in a row don't
  // identify it at a glance.
  struct Case {
    const char* what;
    int error;
    Operation op;
    Decision decision;
  };
  using A = ErrorAction;
  using M = ErrorMessage;
  using N = MessageName;
  // Errors are written as plain numbers, so the rows also pin the err constants: 53 with
  // HandOffOpen gives NameFree only while kFileNotFound is 53. Several rows guard the order of the
  // checks. Error 62 at XrefExists must reach noData before the switch that would treat the file
  // as missing, and 61 at HandOffWrite must be caught before deviceDecision, which would pick the
  // cross-reference message. Error 53 at HandOffRead ends as General because the quiet outcomes
  // need both the number and the operation to match.
  const Case cases[] = {
      {"1 free hand-off name", 53, Operation::HandOffOpen, {false, kNone, kNoName, A::NameFree}},
      {"2 empty hand-off file", 62, Operation::HandOffRead, {false, kNone, kNoName, A::NextNumber}},
      {"4 empty source file",
       62,
       Operation::SourceOpen,
       {true, M::NoData, N::Source, A::SourcePrompt}},
      {"4 empty report file",
       62,
       Operation::XrefOpenForReport,
       {true, M::NoData, N::Xref, A::ReportPrompt}},
      {"4 no data at the existence check, no beep",
       62,
       Operation::XrefExists,
       {false, M::NoData, N::Xref, A::ProcessPrompt}},
      {"4 no data where no prompt runs is a general error",
       62,
       Operation::Other,
       {true, M::General, kNoName, A::GeneralWait}},
      {"5 disk full", 61, Operation::Other, {true, M::DiskFull, kNoName, A::GeneralWait}},
      {"5 disk full writing the hand-off file",
       61,
       Operation::HandOffWrite,
       {true, M::HandOffDiskFull, N::HandOff, A::GeneralWait}},
      {"5 disk full opening the source",
       61,
       Operation::SourceOpen,
       {true, M::DiskFull, kNoName, A::GeneralWait}},
      {"6 write protected",
       70,
       Operation::Other,
       {true, M::WriteProtected, kNoName, A::DeviceWait}},
      {"7 disk not ready", 71, Operation::Other, {true, M::DiskNotReady, kNoName, A::DeviceWait}},
      {"7 disk not ready in the hand-off search",
       71,
       Operation::HandOffOpen,
       {true, M::DiskNotReady, kNoName, A::DeviceWait}},
      {"7 disk not ready at the existence check, no beep",
       71,
       Operation::XrefExists,
       {false, M::DiskNotReady, kNoName, A::DeviceWait}},
      {"8 device timeout",
       24,
       Operation::Other,
       {true, M::PrinterNotReady, kNoName, A::DeviceWait}},
      {"8 device fault", 25, Operation::Other, {true, M::PrinterNotReady, kNoName, A::DeviceWait}},
      {"8 out of paper", 27, Operation::Other, {true, M::PrinterNotReady, kNoName, A::DeviceWait}},
      {"9 source not found",
       53,
       Operation::SourceOpen,
       {true, M::NotOnDisk, N::Source, A::SourcePrompt}},
      {"9 bad source name",
       64,
       Operation::SourceOpen,
       {true, M::NotOnDisk, N::Source, A::SourcePrompt}},
      {"10 report file not found",
       53,
       Operation::XrefOpenForReport,
       {true, M::NotOnDisk, N::Xref, A::ReportPrompt}},
      {"9 source that may not be read",
       75,
       Operation::SourceOpen,
       {true, M::NoAccess, N::Source, A::SourcePrompt}},
      {"10 report file that may not be read",
       75,
       Operation::XrefOpenForReport,
       {true, M::NoAccess, N::Xref, A::ReportPrompt}},
      {"11 existence check finds nothing",
       53,
       Operation::XrefExists,
       {false, kNone, kNoName, A::TreatAsMissing}},
      {"11 existence check of a bad name",
       64,
       Operation::XrefExists,
       {false, kNone, kNoName, A::TreatAsMissing}},
      {"12 anything else", 57, Operation::Other, {true, M::General, kNoName, A::GeneralWait}},
      {"12 file not found elsewhere",
       53,
       Operation::Other,
       {true, M::General, kNoName, A::GeneralWait}},
      {"12 hand-off read that fails otherwise",
       53,
       Operation::HandOffRead,
       {true, M::General, kNoName, A::GeneralWait}},
      {"12 the lister's own operation",
       53,
       Operation::XrefOpenTest,
       {true, M::General, kNoName, A::GeneralWait}},
  };
  // The fields are compared one at a time, although Decision has an equality operator, so that a
  // failure shows which field is wrong.
  for (const Case& c : cases) {
    Decision d = decideAnalyserError(c.error, c.op);
    EXPECT_EQ(d.beep, c.decision.beep) << c.what;
    EXPECT_EQ(d.message, c.decision.message) << c.what;
    EXPECT_EQ(d.name, c.decision.name) << c.what;
    EXPECT_EQ(d.action, c.decision.action) << c.what;
  }
}

TEST(AnalyserErrorMessage, Texts) {
  struct Case {
    ErrorMessage message;
    int error;
    const char* text;
  };
  // The General rows pin the number's three-column field: 57 is padded with one space, 5 with two,
  // and 255 fills it. 1234 does not fit and is printed whole behind a percent sign, as BASIC's
  // PRINT USING does.
  const Case cases[] = {
      {ErrorMessage::NoData, 62, "No data in file  PROG.BAS"},
      {ErrorMessage::NotOnDisk, 53, "File  PROG.BAS  is not on the disk"},
      {ErrorMessage::NoAccess, 75, "Path/file access error.  File  PROG.BAS  cannot be read"},
      {ErrorMessage::DiskFull, 61,
       "Disk full.  Cannot complete writing cross reference output file."},
      {ErrorMessage::HandOffDiskFull, 61,
       "Disk full.  Cannot write hand-off file  PROG.BAS  for the lister."},
      {ErrorMessage::WriteProtected, 70,
       "Disk is write protected.  Remove write protect tab & press space bar."},
      {ErrorMessage::DiskNotReady, 71,
       "Disk not ready.  Insert disk and/or close door; press space bar to continue"},
      {ErrorMessage::PrinterNotReady, 25,
       "Printer not ready.  Ready printer & press space bar to continue."},
      {ErrorMessage::General, 57,
       "Error  57  has occurred.  See the BASIC manual for explanation."},
      {ErrorMessage::General, 5, "Error   5  has occurred.  See the BASIC manual for explanation."},
      {ErrorMessage::General, 255,
       "Error 255  has occurred.  See the BASIC manual for explanation."},
      {ErrorMessage::General, 1234,
       "Error %1234  has occurred.  See the BASIC manual for explanation."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorMessageText(c.message, c.error, "PROG.BAS"), c.text) << c.text;
  }
}

struct HandlerTest : DialogueFixture {
  // Thrown can't be deduced from the arguments, so each call names the expected exception type
  // explicitly.
  template <class Thrown>
  void expectThrown(int error, Operation op) {
    EXPECT_THROW(handler.handle(BasicError(error), op), Thrown) << error;
  }
};

// Error 53 on SourceOpen prints one empty line and then the message. Starting at row 5, that
// leaves row 5 blank, puts the text on row 6 and the cursor on row 7. The exception is caught by
// hand because its prompt member has to be checked as well as its type.
TEST_F(HandlerTest, PromptFailuresBeepPrintAndGoBack) {
  ctx.cycle.sourceName = "PROG.BAS";
  console.locate(5, 1);
  try {
    handler.handle(BasicError(53), Operation::SourceOpen);
    FAIL() << "no prompt";
  } catch (const BackToPrompt& b) {
    EXPECT_EQ(b.prompt, Prompt::SourceName);
  }
  EXPECT_EQ(term.beeps(), 1);
  EXPECT_EQ(row(5), "");
  EXPECT_EQ(row(6), "File  PROG.BAS  is not on the disk");
  EXPECT_EQ(console.screen().row(), 7);
}

// These three decisions carry no beep and no message, and their actions throw without waiting, so
// no keys are scripted. The expected screen is kRows line ends with nothing between them.
TEST_F(HandlerTest, QuietOutcomesLeaveTheScreenAlone) {
  expectThrown<HandOffNameFree>(53, Operation::HandOffOpen);
  expectThrown<HandOffNextNumber>(62, Operation::HandOffRead);
  expectThrown<XrefTreatedAsMissing>(53, Operation::XrefExists);
  EXPECT_EQ(term.beeps(), 0);
  EXPECT_EQ(screenText(), std::string(kRows, '\n'));
}

// Four keys are ignored before F10 ends the wait, and pos at the end of the script proves that all
// five were read. A General message has two empty lines before it, which puts it on row 3. The
// trap stays disarmed because generalWait throws without arming it again; dispatch does that in
// the next cycle.
TEST_F(HandlerTest, GeneralWaitLeavesOnlyWithF10) {
  choose({1});
  keys("<SPACE><ENTER>y<F1><F10>");
  EXPECT_THROW(handler.handle(BasicError(57), Operation::Other), ReturnToMainMenu);
  EXPECT_EQ(pos, script.size());
  EXPECT_EQ(row(3), "Error  57  has occurred.  See the BASIC manual for explanation.");
  EXPECT_EQ(row(25), "                      (F10 KEY TO RETURN TO MAIN MENU)");
  EXPECT_FALSE(console.trap().armed());
}

// Here handle() must return normally, as that is what lets the guard retry. The keys x, y and
// ENTER are skipped, and SPACE leaves the loop and restores the armed trap.
TEST_F(HandlerTest, DeviceWaitRetriesOnSpaceWithTheTrapArmedAgain) {
  choose({1});
  keys("xy<ENTER><SPACE>");
  handler.handle(BasicError(71), Operation::Other);
  EXPECT_EQ(pos, script.size());
  EXPECT_TRUE(console.trap().armed());
  EXPECT_TRUE(shows("Disk not ready.  Insert disk and/or close door; press space bar to continue"));
}

// F10 throws from inside the key loop, so the retry path after it is not reached.
TEST_F(HandlerTest, DeviceWaitLeavesToTheMenuOnF10) {
  choose({1});
  keys("<F10>");
  EXPECT_THROW(handler.handle(BasicError(70), Operation::Other), ReturnToMainMenu);
}

// Without choose() the trap has not been armed, as in the start-up search. deviceWait must restore
// that state, not arm the trap regardless.
TEST_F(HandlerTest, DeviceWaitBeforeTheMenuKeepsTheTrapDisarmed) {
  keys("<SPACE>");
  handler.handle(BasicError(71), Operation::HandOffOpen);
  EXPECT_FALSE(console.trap().armed());
}

// Calls 1 and 2 throw and call 3 returns 42. Each failure costs one beep and one SPACE, hence two
// of both.
TEST_F(HandlerTest, GuardRetriesTheFailedOperationAfterSpace) {
  choose({1});
  keys("<SPACE><SPACE>");
  int calls = 0;
  int result = guarded(handler, Operation::Other, [&] {
    if (++calls < 3) throw BasicError(err::kDiskNotReady);
    return 42;
  });
  EXPECT_EQ(result, 42);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(term.beeps(), 2);
}

}  // namespace
}  // namespace korva
