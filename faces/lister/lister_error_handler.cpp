/*
 * Turns a failed disk or printer step into one of three ends: a plain return, after which the
 * caller repeats the step, HandOffNextNumber, or ReturnToAnalyser. decideListerError only picks
 * the decision and touches no device, so it can be tested alone; handle carries it out on the
 * console. Both waits depend on the state of the console's F10 trap.
 */
#include "faces/lister/lister_error_handler.h"

#include "platform/devices/device_messages.h"
#include "faces/lister/lister_run.h"

namespace korva {

namespace {

constexpr const char* kReadyDisk =
    "Ready cross reference program disk, then press space bar to continue.";
constexpr const char* kWriteProtected =
    "Disk write protected.  Remove write protect tab & press space bar to continue.";

ListerDecision repeatAfter(int caseNumber, std::string message) {
  return {.caseNumber = caseNumber,
          .beep = true,
          .emptyLines = 1,
          .message = std::move(message),
          .then = ListerOutcome::Repeat};
}

}  // namespace

// The order of the tests is part of the rule, as the first fit wins. Error 70 at XrefOpenTest
// gives case 3, not 6, because the device errors are tested before the operation.
ListerDecision decideListerError(int errorNumber, Operation operation,
                                 const std::string& xrefName) {
  if (errorNumber == err::kFileNotFound && operation == Operation::HandOffOpen)
    return repeatAfter(1, kReadyDisk);
  if (errorNumber == err::kInputPastEnd && operation == Operation::HandOffRead)
    return {.caseNumber = 2, .then = ListerOutcome::NextNumber};
  if (errorNumber == err::kDiskWriteProtected) return repeatAfter(3, kWriteProtected);
  if (errorNumber == err::kDiskNotReady) return repeatAfter(4, kDiskNotReadyMessage);
  if (errorNumber == err::kDeviceTimeout || errorNumber == err::kDeviceFault ||
      errorNumber == err::kOutOfPaper)
    return repeatAfter(5, kPrinterNotReadyMessage);
  // Takes whatever number is left for this operation, 64 as well as 53. It has to stand before
  // case 7, or a 53 here would lose the file name from its message.
  if (operation == Operation::XrefOpenTest)
    return repeatAfter(
        6, "Insert disk containing File  " + xrefName + "  and press space bar to continue.");
  if (errorNumber == err::kFileNotFound) return repeatAfter(7, kReadyDisk);
  return {.caseNumber = 8,
          .beep = true,
          .emptyLines = 2,
          .message = numberedErrorMessage(errorNumber),
          .then = ListerOutcome::GiveUp};
}

void ListerErrorHandler::handle(const BasicError& error, Operation operation) {
  ListerDecision d = decideListerError(error.number(), operation, xrefName_);
  switch (d.then) {
    case ListerOutcome::NextNumber:
      throw HandOffNextNumber{};
    case ListerOutcome::GiveUp:
      // Does not fall through: giveUp always throws, and it beeps by itself.
      giveUp({d.message}, d.emptyLines);
    case ListerOutcome::Repeat:
      break;
  }
  if (d.beep) console_.beep();
  for (int i = 0; i < d.emptyLines; ++i) console_.print("");
  console_.print(d.message);
  waitForSpaceHeld();
}

void ListerErrorHandler::giveUp(const std::vector<std::string>& lines, int emptyLines) {
  console_.beep();
  for (int i = 0; i < emptyLines; ++i) console_.print("");
  for (const std::string& line : lines) console_.print(line);
  console_.showStatus(kF10ReturnHint);
  waitForF10();
}

void ListerErrorHandler::waitForSpaceHeld() {
  F10Trap& trap = console_.trap();
  trap.hold(true);
  try {
    console_.waitForSpace();
  } catch (...) {
    // Released on this path too, so an exception from the wait does not leave the trap held.
    trap.hold(false);
    throw;
  }
  trap.hold(false);
  // A press remembered during the wait ends the work now.
  if (trap.armed() && trap.pressed()) {
    trap.fireIfPending();
    // Reached if the trap's handler returns instead of throwing; the work ends either way.
    throw ReturnToAnalyser{};
  }
}

void ListerErrorHandler::waitForF10() {
  // With the trap armed the F10 fires it; without, it arrives as a key.
  for (;;) {
    if (console_.waitKey() == kF10) throw ReturnToAnalyser{};
  }
}

}  // namespace korva
