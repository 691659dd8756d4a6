#pragma once
// A Disk that wraps another and stops the whole process with SIGKILL right
// after the n-th record write to a file opened for writing, counted over
// every such file. What a cache above the wrapped disk still holds is lost,
// as with any kill. It serves the tests of what a kill in the middle of
// processing leaves behind: the point of the kill is chosen by the work
// done, not by time.
#include <memory>
#include <string>

#include "platform/devices/disk.h"

namespace korva {

class KillingDisk : public Disk {
 public:
  // killAfterWrites 0: never.
  KillingDisk(std::unique_ptr<Disk> wrapped, long killAfterWrites);

  std::unique_ptr<TextReader> openText(const std::string& name) override;
  std::unique_ptr<TextWriter> createText(const std::string& name) override;
  std::unique_ptr<RecordFile> openRecords(const std::string& name) override;
  std::unique_ptr<RecordFile> openRecordsForReading(const std::string& name) override;
  bool exists(const std::string& name) override;
  void remove(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;

  // Counts a record write; the n-th one ends the process.
  void recordWritten();

 private:
  std::unique_ptr<Disk> wrapped_;
  long killAfter_;
  long writes_ = 0;
};

}  // namespace korva
