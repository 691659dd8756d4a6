#pragma once
// A file of records held in memory: the cross-reference file of a program
// that the report processes first, leaving no file behind.
#include <vector>

#include "common/devices/disk.h"

namespace korva {

class MemoryRecords : public RecordFile {
 public:
  void read(long record, Record& out) override;
  void write(long record, const Record& in) override;
  void sync() override {}
  long size() override { return static_cast<long>(records_.size()); }
  void close() override {}

 private:
  std::vector<Record> records_;
};

}  // namespace korva
