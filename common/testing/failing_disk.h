#pragma once
// A Disk that wraps another and fails chosen operations with chosen BASIC
// error numbers, for tests of the error recovery. Each rule names an
// operation, optionally a file, the error number, how many matching calls
// to let through first, and how many calls to fail; a spent rule stays in
// place but matches no more. A failing call throws before it reaches the
// wrapped disk, so it changes nothing there, and a later call (the retry)
// goes on where the failed one stopped.
//
//   FailingDisk disk(memory);
//   // The fifth write fails with a full disk:
//   disk.addRule({.operation = DiskOperation::WriteRecord, .error = err::kDiskFull, .skip = 4});
//   // The first two opens of PROG.BAS find no disk:
//   disk.addRule({.operation = DiskOperation::OpenText,
//                 .name = "PROG.BAS",
//                 .error = err::kDiskNotReady,
//                 .times = 2});
#include <memory>
#include <string>
#include <vector>

#include "common/devices/disk.h"

namespace korva {

enum class DiskOperation {
  OpenText,
  ReadLine,
  CreateText,
  WriteLine,
  CloseText,
  OpenRecords,
  OpenRecordsForReading,
  ReadRecord,
  WriteRecord,
  Sync,
  Size,
  CloseRecords,
  Exists,
  Remove,
};

struct FailRule {
  static constexpr int kAlways = -1;

  DiskOperation operation;
  std::string name{};  // empty: every file; else compared as DOS compares names
  int error;           // the BASIC error number thrown
  int skip = 0;        // matching calls that succeed before the first failure
  int times = 1;       // calls that fail, or kAlways
};

class FailingDisk : public Disk {
 public:
  explicit FailingDisk(Disk& inner);
  ~FailingDisk() override;

  void addRule(const FailRule& rule);
  void clearRules();
  // How many calls the rules have failed so far.
  int failures() const;

  std::unique_ptr<TextReader> openText(const std::string& name) override;
  std::unique_ptr<TextWriter> createText(const std::string& name) override;
  std::unique_ptr<RecordFile> openRecords(const std::string& name) override;
  std::unique_ptr<RecordFile> openRecordsForReading(const std::string& name) override;
  bool exists(const std::string& name) override;
  void remove(const std::string& name) override;

  struct Rules;

 private:
  Disk& inner_;
  std::shared_ptr<Rules> rules_;
};

}  // namespace korva
