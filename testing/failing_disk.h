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
//   // The tenth write finds the machine stopped:
//   disk.addRule({.operation = DiskOperation::WriteRecord, .error = FailRule::kCrash, .skip = 9});
//
// The error kCrash stands for the machine stopping (a power cut, a kill):
// the call throws DiskCrash, which no error recovery catches, and the
// wrapped disk holds what was written (or, by its synced copy, what was
// on the disk for sure).
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/disk.h"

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

// Thrown by a rule with the error FailRule::kCrash.
struct DiskCrash {};

struct FailRule {
  static constexpr int kAlways = -1;
  static constexpr int kCrash = -1;

  DiskOperation operation;
  std::string name{};  // empty: every file; else compared as DOS compares names
  int error;           // the BASIC error number thrown, or kCrash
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
  bool sameFile(const std::string& a, const std::string& b) override;

  struct Rules;

 private:
  Disk& inner_;
  std::shared_ptr<Rules> rules_;
};

}  // namespace korva
