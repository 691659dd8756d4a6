#include "engine/model/memory_record_file.h"

#include "platform/devices/basic_error.h"
#include "formats/xref/xref_layout.h"

namespace korva {

namespace {

void checkNumber(long record) {
  if (record < 1) throw BasicError(err::kBadRecordNumber, "record numbers begin at 1");
}

}  // namespace

// Room for every record a cross-reference file may have, reserved at once:
// records never written cost address space only, and the records written
// never move as the file grows.
MemoryRecordFile::MemoryRecordFile() {
  records_.reserve(kMaxFileWord);
}

void MemoryRecordFile::read(long record, Record& out) {
  checkNumber(record);
  if (record > size()) {
    out.fill(0);
    return;
  }
  out = records_[static_cast<size_t>(record - 1)];
}

void MemoryRecordFile::write(long record, const Record& in) {
  checkNumber(record);
  if (record > size()) records_.resize(static_cast<size_t>(record), Record{});
  records_[static_cast<size_t>(record - 1)] = in;
}

}  // namespace korva
