/*
 * Checks that MemoryRecordFile grows on writes, reads unwritten records as zeros and refuses
 * record numbers below 1.
 */
#include "engine/model/memory_record_file.h"

#include <gtest/gtest.h>

#include "platform/devices/basic_error.h"

namespace korva {
namespace {

Record filled(uint8_t byte) {
  Record r;
  r.fill(byte);
  return r;
}

TEST(MemoryRecordFile, ReadsBackWhatWasWrittenAndZerosElsewhere) {
  MemoryRecordFile file;
  EXPECT_EQ(file.size(), 0);
  // Writing record 3 first sets the size to 3 and leaves a gap at 2; record 1 is then filled
  // without growth.
  file.write(3, filled(0x33));
  file.write(1, filled(0x11));
  EXPECT_EQ(file.size(), 3);
  Record r;
  const std::pair<long, uint8_t> reads[] = {{1, 0x11}, {2, 0}, {3, 0x33}, {4, 0}, {100, 0}};
  for (const auto& [record, byte] : reads) {
    file.read(record, r);
    EXPECT_EQ(r, filled(byte)) << record;
  }
  file.write(3, filled(0x44));
  file.read(3, r);
  EXPECT_EQ(r, filled(0x44)) << "written over in place";
  EXPECT_EQ(file.size(), 3);
}

TEST(MemoryRecordFile, RecordNumbersBelowOneAreRefused) {
  MemoryRecordFile file;
  Record r{};
  for (long record : {0L, -1L}) {
    try {
      file.write(record, r);
      FAIL() << record;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number(), err::kBadRecordNumber);
    }
    EXPECT_THROW(file.read(record, r), BasicError);
  }
  // The number is checked before the file is resized, so a refused write adds no records.
  EXPECT_EQ(file.size(), 0);
}

}  // namespace
}  // namespace korva
