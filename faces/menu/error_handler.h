#pragma once
// The analyser's one error handler. Every failed file or device operation
// comes here with its BASIC error number and the operation that failed.
// The decision is a pure function of those two; handle() then beeps,
// prints the message, waits for the user where it must, and either returns
// (the guard retries the operation from its start) or throws to leave it.
#include <string>

#include "faces/menu/analyser_context.h"
#include "platform/devices/device_messages.h"
#include "platform/devices/guard.h"

namespace korva {

enum class ErrorMessage {
  None,
  NoData,           // "No data in file  &"
  DiskFull,         // "Disk full.  Cannot complete writing ..."
  HandOffDiskFull,  // "Disk full.  Cannot write hand-off file  &"
  WriteProtected,   // "Disk is write protected.  ..."
  DiskNotReady,     // "Disk not ready.  ..."
  PrinterNotReady,  // "Printer not ready.  ..."
  NotOnDisk,        // "File  &  is not on the disk"
  NoAccess,         // "Path/file access error.  File  &  cannot be read"
  General,          // "Error ###  has occurred.  ..."
};

// Which name fills the & field of the message.
enum class MessageName { None, Source, Xref, HandOff };

enum class ErrorAction {
  NameFree,        // throws HandOffNameFree: the hand-off name is free
  NextNumber,      // throws HandOffNextNumber: the file is empty
  SourcePrompt,    // throws BackToPrompt{Prompt::SourceName}
  ProcessPrompt,   // throws BackToPrompt{Prompt::XrefForProcess}
  ReportPrompt,    // throws BackToPrompt{Prompt::XrefForReport}
  TreatAsMissing,  // throws XrefTreatedAsMissing
  GeneralWait,     // waits for F10, then throws ReturnToMainMenu
  DeviceWait,      // space returns for the retry, F10 throws ReturnToMainMenu
};

struct Decision {
  bool beep = false;
  ErrorMessage message = ErrorMessage::None;
  MessageName name = MessageName::None;
  ErrorAction action = ErrorAction::GeneralWait;
  bool operator==(const Decision&) const = default;
};

Decision decideAnalyserError(int error, Operation operation);

// The message line itself (without the empty lines printed before it).
std::string errorMessageText(ErrorMessage message, int error, const std::string& name);

class AnalyserErrorHandler : public ErrorHandler {
 public:
  explicit AnalyserErrorHandler(AnalyserContext& ctx) : ctx_(ctx) {}
  void handle(const BasicError& error, Operation operation) override;

 private:
  [[noreturn]] void generalWait();
  void deviceWait();

  AnalyserContext& ctx_;
};

}  // namespace korva
