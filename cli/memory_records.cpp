/*
 * Holds records in a vector, numbered from 1, and rejects lower numbers with a BasicError.
 */
#include "cli/memory_records.h"

#include "common/devices/basic_error.h"

namespace korva {

void MemoryRecords::read(long record, Record& out) {
  if (record < 1) throw BasicError(err::kBadRecordNumber);
  // Reading past the end gives zeros, not an error.
  if (static_cast<size_t>(record) > records_.size()) {
    out.fill(0);
    return;
  }
  out = records_[static_cast<size_t>(record - 1)];
}

void MemoryRecords::write(long record, const Record& in) {
  if (record < 1) throw BasicError(err::kBadRecordNumber);
  // Writing record 5 when there are 3 also creates record 4.
  if (static_cast<size_t>(record) > records_.size())
    records_.resize(static_cast<size_t>(record), Record{});
  records_[static_cast<size_t>(record - 1)] = in;
}

}  // namespace korva
