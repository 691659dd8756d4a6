#pragma once
// Failures of the platform as the program logic sees them: the error numbers
// of the BASIC interpreter dialect (53 file not found, 61 disk full, ...).
#include <stdexcept>
#include <string>

namespace korva {

namespace err {
constexpr int kIllegalFunctionCall = 5;
constexpr int kOverflow = 6;
constexpr int kDeviceTimeout = 24;
constexpr int kDeviceFault = 25;
constexpr int kOutOfPaper = 27;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kFileAlreadyOpen = 55;
constexpr int kDeviceIoError = 57;
constexpr int kFileAlreadyExists = 58;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kTooManyFiles = 67;
constexpr int kDiskWriteProtected = 70;
constexpr int kDiskNotReady = 71;
constexpr int kPathAccessError = 75;
}  // namespace err

// Thrown by every file, device and program-switching operation that fails.
class BasicError : public std::runtime_error {
 public:
  explicit BasicError(int number, const std::string& what = {})
      : std::runtime_error(what.empty() ? "BASIC error " + std::to_string(number) : what),
        number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

// Maps an errno value to the BASIC error number; `writing` tells a failed
// write (EACCES and EPERM then mean a write-protected disk) from a read.
int basicErrorFromErrno(int errnoValue, bool writing);

}  // namespace korva
