#pragma once
// A record file whose syncs are left to its owner. The engine syncs the
// cross-reference file at each step that keeps an interrupted run from
// leaving a file that looks complete; the command line writes under a
// temporary name that no one reads, and syncs once before the rename, so
// the engine's syncs would only cost time (three per program).
#include "platform/devices/disk.h"

namespace korva {

class DeferredSyncRecords : public RecordFile {
 public:
  explicit DeferredSyncRecords(RecordFile& file) : file_(file) {}
  void read(long record, Record& out) override { file_.read(record, out); }
  void write(long record, const Record& in) override { file_.write(record, in); }
  void sync() override {}
  long size() override { return file_.size(); }
  void close() override {}

 private:
  RecordFile& file_;
};

}  // namespace korva
