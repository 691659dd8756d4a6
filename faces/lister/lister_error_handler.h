#pragma once
// The lister's error recovery: one decision table over the BASIC error
// number and the operation that failed, and the handler that shows the
// message, waits for the user and then repeats the step, moves the
// hand-off search on, or gives up and returns to the analyser.
#include <string>
#include <vector>

#include "platform/devices/guard.h"
#include "platform/terminal/console.h"

namespace korva {

enum class ListerOutcome {
  Repeat,      // wait for the space bar, then repeat the failed step
  NextNumber,  // the hand-off file is empty: try the next number
  GiveUp,      // numbered message, wait for F10, return to the analyser
};

struct ListerDecision {
  int caseNumber = 0;  // 1 to 8, the row of the table that applied
  bool beep = false;
  int emptyLines = 0;  // printed before the message
  std::string message{};
  ListerOutcome then = ListerOutcome::GiveUp;
};

// The decision for a failure; xrefName fills the field of the message for
// the opening test of the cross-reference file.
ListerDecision decideListerError(int errorNumber, Operation operation, const std::string& xrefName);

class ListerErrorHandler : public ErrorHandler {
 public:
  explicit ListerErrorHandler(Console& console) : console_(console) {}

  // The cross-reference file name, once the settings are read.
  void setXrefName(const std::string& name) { xrefName_ = name; }

  // Returns to have the step repeated; throws HandOffNextNumber or
  // ReturnToAnalyser otherwise.
  void handle(const BasicError& error, Operation operation) override;

  // Shows the lines (each after one empty line, after a beep), then the F10
  // notice, waits for F10 and throws ReturnToAnalyser.
  [[noreturn]] void giveUp(const std::vector<std::string>& lines, int emptyLines = 1);

 private:
  // Waits for the space bar with the F10 trap held; a press of F10 during
  // the wait returns to the analyser when the wait ends.
  void waitForSpaceHeld();
  [[noreturn]] void waitForF10();

  Console& console_;
  std::string xrefName_;
};

}  // namespace korva
