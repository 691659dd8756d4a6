#pragma once
// A file of 128-byte records held in memory, for processing whose
// cross-reference file is only read back and never written to disk.
#include <vector>

#include "platform/devices/disk.h"

namespace korva {

class MemoryRecordFile : public RecordFile {
 public:
  MemoryRecordFile();
  // A record past the end reads as zeros; writing past the end fills the
  // records between with zeros. Record numbers below 1 are error 63.
  void read(long record, Record& out) override;
  void write(long record, const Record& in) override;
  void sync() override {}
  long size() override { return static_cast<long>(records_.size()); }
  void close() override {}

 private:
  std::vector<Record> records_;
};

}  // namespace korva
