/*
 * Drives RecordCache over a store in memory that counts its calls, so the tests can check both the
 * bytes that arrive and how few calls carry them. Most tests use a tiny shape, in which touching a
 * third block forces one out, and so reach eviction with a handful of records. Failures are
 * planned through failWrites, and a repeated call must then finish the work without losing a
 * record.
 */
#include "platform/devices/record_cache.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/devices/basic_error.h"

namespace korva {
namespace {

// A file in memory that counts the calls and can fail the next write.
class CountingStore : public BlockStore {
 public:
  explicit CountingStore(std::string bytes = {}) : bytes(std::move(bytes)) {}
  size_t readAt(uint64_t offset, uint8_t* data, size_t size) override {
    ++reads;
    // Past the end nothing is read, and across the end the read is short, as BlockStore allows;
    // the cache fills the rest with zeros.
    if (offset >= bytes.size()) return 0;
    size_t n = std::min<size_t>(size, bytes.size() - offset);
    std::memcpy(data, bytes.data() + offset, n);
    return n;
  }
  void writeAt(uint64_t offset, const uint8_t* data, size_t size) override {
    // A failed write changes no bytes and is not counted. The counter goes down each time, so with
    // 1 the next attempt succeeds.
    if (failWrites > 0) {
      --failWrites;
      throw BasicError(err::kDiskFull);
    }
    ++writes;
    if (bytes.size() < offset + size) bytes.resize(offset + size, '\0');
    std::memcpy(bytes.data() + offset, data, size);
  }
  void syncData() override {
    ++syncs;
    // A copy taken at this moment, so that a test can tell what had been written before the sync.
    synced = bytes;
  }
  uint64_t length() override { return bytes.size(); }

  std::string bytes;
  std::string synced;
  int reads = 0;
  int writes = 0;
  int syncs = 0;
  int failWrites = 0;
};

Record filled(uint8_t value) {
  Record r;
  r.fill(value);
  return r;
}

std::string recordBytes(uint8_t value) {
  return std::string(kRecordSize, static_cast<char>(value));
}

class RecordCacheTest : public ::testing::Test {
 protected:
  // Records 1, 5 and 9 thus fall in three different blocks, with room for two.
  static constexpr RecordCacheShape kSmall{4, 2};  // 4 records a block, 2 blocks
};

TEST_F(RecordCacheTest, ReadsZerosPastTheEndAndPadsAPartialRecord) {
  // 130 bytes, which round up to 2 records.
  CountingStore store(recordBytes('A') + "BC");
  RecordCache cache(store, kSmall);
  EXPECT_EQ(cache.size(), 2);
  Record r;
  cache.read(2, r);
  EXPECT_EQ(r[0], 'B');
  EXPECT_EQ(r[1], 'C');
  EXPECT_EQ(r[2], 0);
  // Record 40 is in block 39 / 4 = 9, which begins at byte 4608, past the end: it reads as zeros,
  // and the size stays 2.
  cache.read(40, r);
  EXPECT_EQ(r, filled(0));
  EXPECT_EQ(cache.size(), 2);
}

TEST_F(RecordCacheTest, RefusesRecordNumbersBelowOne) {
  CountingStore store;
  RecordCache cache(store, kSmall);
  Record r;
  // Division rounds toward zero, so record 0 would land in block 0 at position -1; the number must
  // be refused before a block is chosen.
  for (long bad : {0L, -1L}) {
    try {
      cache.read(bad, r);
      ADD_FAILURE() << bad;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number(), err::kBadRecordNumber);
    }
  }
}

TEST_F(RecordCacheTest, WritesStayInTheCacheUntilFlushButCountInSize) {
  CountingStore store;
  RecordCache cache(store, kSmall);
  cache.write(3, filled(3));
  EXPECT_EQ(cache.size(), 3);
  EXPECT_EQ(store.writes, 0);
  Record r;
  cache.read(3, r);
  EXPECT_EQ(r, filled(3));
  cache.flush();
  // Only record 3 is written, at byte 256; the zeros before it come from the store growing.
  EXPECT_EQ(store.bytes, recordBytes(0) + recordBytes(0) + recordBytes(3));
  EXPECT_EQ(store.reads, 0);  // a block past the end is never read
}

TEST_F(RecordCacheTest, WriteBackNeverShortensAndKeepsUnwrittenRecords) {
  std::string old;
  for (int i = 1; i <= 10; ++i) old += recordBytes(static_cast<uint8_t>('a' + i));
  CountingStore store(old);
  RecordCache cache(store, kSmall);
  cache.write(2, filled('X'));
  // The range written back runs from position 1 to 3, so the cache must first load record 3, or it
  // would overwrite it with the zeros of a fresh buffer.
  cache.write(4, filled('Y'));  // record 3, between them, is the file's
  cache.sync();
  std::string expected = old;
  expected.replace(kRecordSize, kRecordSize, recordBytes('X'));
  expected.replace(3 * kRecordSize, kRecordSize, recordBytes('Y'));
  EXPECT_EQ(store.bytes, expected);
  EXPECT_EQ(store.synced, expected);
  EXPECT_EQ(cache.size(), 10);
}

TEST_F(RecordCacheTest, EvictedBlocksAreWrittenBackAndReadAgain) {
  CountingStore store;
  RecordCache cache(store, kSmall);
  for (long r = 1; r <= 12; ++r) cache.write(r, filled(static_cast<uint8_t>(r)));
  EXPECT_EQ(store.writes, 1);  // block 1 made room for block 3
  Record r;
  // Reading evicts too: record 1 pushes out the block of 5 to 8, and record 5 that of 9 to 12,
  // each written back before its buffer is used again.
  for (long n = 1; n <= 12; ++n) {
    cache.read(n, r);
    EXPECT_EQ(r, filled(static_cast<uint8_t>(n))) << n;
  }
  cache.flush();
  EXPECT_EQ(store.bytes.size(), 12u * kRecordSize);
}

TEST_F(RecordCacheTest, AMegabyteRewriteMakesFewCalls) {
  const long records = 8192;  // 1 MB
  CountingStore store(std::string(static_cast<size_t>(records) * kRecordSize, 'o'));
  RecordCache cache(store);
  Record r;
  // Read the old content backwards and write it one record further back,
  // as a merge that moves a section does.
  for (long n = records; n >= 1; --n) {
    cache.read(n, r);
    cache.write(n + 1, filled('n'));
  }
  cache.sync();
  EXPECT_EQ(cache.size(), records + 1);
  // With 256 records a block, the old content is 32 blocks, each read once, and the new one 33
  // blocks, each written once: 65 calls.
  EXPECT_LE(store.reads + store.writes, 80);
  EXPECT_EQ(store.syncs, 1);
}

TEST_F(RecordCacheTest, AFailedWriteBackIsRetriedByTheNextCall) {
  CountingStore store;
  RecordCache cache(store, kSmall);
  cache.write(1, filled(1));
  cache.write(5, filled(5));
  store.failWrites = 1;
  EXPECT_THROW(cache.sync(), BasicError);
  // The flush stopped at the first block, so syncData was not reached and both blocks are still
  // marked as changed.
  EXPECT_EQ(store.syncs, 0);
  cache.sync();
  EXPECT_EQ(store.bytes.substr(0, kRecordSize), recordBytes(1));
  EXPECT_EQ(store.bytes.substr(4 * kRecordSize, kRecordSize), recordBytes(5));
  EXPECT_EQ(store.syncs, 1);
}

TEST_F(RecordCacheTest, AFailedEvictionLosesNoRecord) {
  CountingStore store;
  RecordCache cache(store, kSmall);
  cache.write(1, filled(1));
  cache.write(5, filled(5));
  store.failWrites = 1;
  // Record 9 needs the buffer of record 1, whose write fails before the buffer is given its new
  // block. Record 1 therefore stays cached and changed, and the next call tries the same eviction
  // again.
  EXPECT_THROW(cache.write(9, filled(9)), BasicError);
  cache.write(9, filled(9));
  cache.flush();
  Record r;
  // Each of these reads evicts the block that the next one needs, so all three values come back
  // from the store.
  for (long n : {1L, 5L, 9L}) {
    cache.read(n, r);
    EXPECT_EQ(r, filled(static_cast<uint8_t>(n))) << n;
  }
  EXPECT_EQ(store.bytes.substr(0, kRecordSize), recordBytes(1));
}

}  // namespace
}  // namespace korva
