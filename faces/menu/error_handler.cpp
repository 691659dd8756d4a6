#include "faces/menu/error_handler.h"

#include "platform/devices/basic_error.h"
#include "platform/devices/device_messages.h"

namespace korva {

namespace {

// The decisions that depend on the error number alone (5 to 8).
bool deviceDecision(int error, Decision& d) {
  switch (error) {
    case err::kDiskFull:
      d.message = ErrorMessage::DiskFull;
      d.action = ErrorAction::GeneralWait;
      return true;
    case err::kDiskWriteProtected:
      d.message = ErrorMessage::WriteProtected;
      d.action = ErrorAction::DeviceWait;
      return true;
    case err::kDiskNotReady:
      d.message = ErrorMessage::DiskNotReady;
      d.action = ErrorAction::DeviceWait;
      return true;
    case err::kDeviceTimeout:
    case err::kDeviceFault:
    case err::kOutOfPaper:
      d.message = ErrorMessage::PrinterNotReady;
      d.action = ErrorAction::DeviceWait;
      return true;
    default:
      return false;
  }
}

// Input past end outside the hand-off search: the file named at a prompt
// is empty and the prompt asks again. Where no prompt is in progress the
// failure is reported as a general error rather than sending the user to
// a prompt that is not on the screen.
Decision noData(Decision d, Operation operation) {
  d.message = ErrorMessage::NoData;
  switch (operation) {
    case Operation::SourceOpen:
      d.name = MessageName::Source;
      d.action = ErrorAction::SourcePrompt;
      return d;
    case Operation::XrefOpenForReport:
      d.name = MessageName::Xref;
      d.action = ErrorAction::ReportPrompt;
      return d;
    case Operation::XrefExists:
      d.name = MessageName::Xref;
      d.action = ErrorAction::ProcessPrompt;
      return d;
    default:
      d.message = ErrorMessage::General;
      d.name = MessageName::None;
      d.action = ErrorAction::GeneralWait;
      return d;
  }
}

}  // namespace

Decision decideAnalyserError(int error, Operation operation) {
  if (error == err::kFileNotFound && operation == Operation::HandOffOpen) {
    return {.action = ErrorAction::NameFree};
  }
  if (error == err::kInputPastEnd && operation == Operation::HandOffRead) {
    return {.action = ErrorAction::NextNumber};
  }
  Decision d;
  d.beep = operation != Operation::XrefExists;
  if (error == err::kInputPastEnd) return noData(d, operation);
  // The disk-full message names the cross-reference file; the hand-off
  // file gets its own.
  if (error == err::kDiskFull && operation == Operation::HandOffWrite)
    return {true, ErrorMessage::HandOffDiskFull, MessageName::HandOff, ErrorAction::GeneralWait};
  if (deviceDecision(error, d)) return d;
  // A file that exists but may not be read (no read permission, a
  // directory of that name) is not reported as missing.
  bool noAccess = error == err::kPathAccessError;
  ErrorMessage missing = noAccess ? ErrorMessage::NoAccess : ErrorMessage::NotOnDisk;
  switch (operation) {
    case Operation::SourceOpen:
      return {.beep = d.beep,
              .message = missing,
              .name = MessageName::Source,
              .action = ErrorAction::SourcePrompt};
    case Operation::XrefOpenForReport:
      return {.beep = d.beep,
              .message = missing,
              .name = MessageName::Xref,
              .action = ErrorAction::ReportPrompt};
    case Operation::XrefExists:
      return {.action = ErrorAction::TreatAsMissing};
    default:
      return {.beep = d.beep, .message = ErrorMessage::General, .action = ErrorAction::GeneralWait};
  }
}

std::string errorMessageText(ErrorMessage message, int error, const std::string& name) {
  switch (message) {
    case ErrorMessage::None:
      return "";
    case ErrorMessage::NoData:
      return "No data in file  " + name;
    case ErrorMessage::DiskFull:
      return "Disk full.  Cannot complete writing cross reference output file.";
    case ErrorMessage::HandOffDiskFull:
      return "Disk full.  Cannot write hand-off file  " + name + "  for the lister.";
    case ErrorMessage::WriteProtected:
      return "Disk is write protected.  Remove write protect tab & press space bar.";
    case ErrorMessage::DiskNotReady:
      return kDiskNotReadyMessage;
    case ErrorMessage::PrinterNotReady:
      return kPrinterNotReadyMessage;
    case ErrorMessage::NotOnDisk:
      return "File  " + name + "  is not on the disk";
    case ErrorMessage::NoAccess:
      return "Path/file access error.  File  " + name + "  cannot be read";
    case ErrorMessage::General:
      return numberedErrorMessage(error);
  }
  return "";
}

void AnalyserErrorHandler::handle(const BasicError& error, Operation operation) {
  Decision d = decideAnalyserError(error.number(), operation);
  Console& console = ctx_.console;
  if (d.beep) console.beep();
  if (d.message != ErrorMessage::None) {
    const std::string& name = d.name == MessageName::Source    ? ctx_.cycle.sourceName
                              : d.name == MessageName::Xref    ? ctx_.cycle.xrefName
                              : d.name == MessageName::HandOff ? ctx_.handOffName
                                                               : std::string();
    console.print("");
    if (d.message == ErrorMessage::General) console.print("");
    console.print(errorMessageText(d.message, error.number(), name));
  }
  switch (d.action) {
    case ErrorAction::NameFree:
      throw HandOffNameFree{};
    case ErrorAction::NextNumber:
      throw HandOffNextNumber{};
    case ErrorAction::SourcePrompt:
      throw BackToPrompt{Prompt::SourceName};
    case ErrorAction::ProcessPrompt:
      throw BackToPrompt{Prompt::XrefForProcess};
    case ErrorAction::ReportPrompt:
      throw BackToPrompt{Prompt::XrefForReport};
    case ErrorAction::TreatAsMissing:
      throw XrefTreatedAsMissing{};
    case ErrorAction::GeneralWait:
      generalWait();
    case ErrorAction::DeviceWait:
      deviceWait();
      return;
  }
}

void AnalyserErrorHandler::generalWait() {
  Console& console = ctx_.console;
  console.showStatus(kF10ReturnHint);
  console.trap().disarm();
  while (console.waitKey() != kF10) {
  }
  throw ReturnToMainMenu{};
}

// Space retries the failed operation with the trap as it was before (armed
// in a dialogue or a processing run; still disarmed in the start-up search,
// which runs before the menu arms it).
void AnalyserErrorHandler::deviceWait() {
  Console& console = ctx_.console;
  bool wasArmed = console.trap().armed();
  console.trap().disarm();
  for (;;) {
    Key k = console.waitKey();
    if (k == kF10) throw ReturnToMainMenu{};
    if (k == kSpace) break;
  }
  if (wasArmed) console.trap().arm();
}

}  // namespace korva
