#pragma once
// The block cache behind a file of 128-byte records: records are read and
// written in whole blocks of consecutive records held in a few buffers and
// written back when a buffer is needed for another block, at flush and at
// sync. A flush that rewrites a megabyte of records thus makes a few dozen
// system calls, not one per record. A block is read from the file only
// when a record of it is read that has not been written through the cache
// (a block that is written whole is never read), and only the written part
// of a block is written back, so the file grows only as far as records are
// written and is never shortened.
#include <cstdint>
#include <vector>

#include "platform/devices/disk.h"

namespace korva {

// The file under the cache; failures are thrown as BasicError.
class BlockStore {
 public:
  virtual ~BlockStore() = default;
  // Reads `size` bytes at `offset`, fewer only at the end of the file.
  virtual size_t readAt(uint64_t offset, uint8_t* data, size_t size) = 0;
  virtual void writeAt(uint64_t offset, const uint8_t* data, size_t size) = 0;
  // Everything written is on the disk (fdatasync) when this returns.
  virtual void syncData() = 0;
  // The length of the file in bytes when the cache is made.
  virtual uint64_t length() = 0;
};

struct RecordCacheShape {
  int recordsPerBlock = 256;  // 32 KB
  int blocks = 8;
};

class RecordCache {
 public:
  explicit RecordCache(BlockStore& store, RecordCacheShape shape = {});

  // Record numbers start at 1 (63 bad record number otherwise). Past the
  // end of the file a record reads as zeros; a partial last record is
  // padded with zeros.
  void read(long record, Record& out);
  void write(long record, const Record& in);
  // Writes every changed block back, in ascending order. A failure leaves
  // the unwritten blocks changed, so that a second call goes on.
  void flush();
  // flush, then the store's syncData.
  void sync();
  // Records in the file, counting those still only in the cache.
  long size() const;

 private:
  struct Block {
    long index = -1;  // block number from 0; -1 while unused
    std::vector<uint8_t> data;
    std::vector<bool> valid;  // the record holds the file's bytes or a write
    bool allValid = false;
    int dirtyFirst = -1;  // changed records, as positions in the block
    int dirtyLast = -1;
    uint64_t lastUse = 0;
  };

  Block& blockFor(long record);
  Block& victim();
  void load(Block& block);
  void writeBack(Block& block);
  uint64_t blockBytes() const;
  uint64_t offsetOf(const Block& block) const;

  BlockStore& store_;
  RecordCacheShape shape_;
  std::vector<Block> blocks_;
  std::vector<uint8_t> scratch_;  // a block read from the file, made when first needed
  uint64_t fileLength_;
  long highestWritten_ = 0;
  uint64_t useClock_ = 0;
};

}  // namespace korva
