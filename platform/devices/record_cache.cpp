#include "platform/devices/record_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/devices/basic_error.h"

namespace korva {

namespace {

// Beyond this, record offsets would not fit the file offsets of the system.
constexpr long kMaxRecord = 1L << 30;

void checkRecord(long record) {
  if (record < 1 || record > kMaxRecord) throw BasicError(err::kBadRecordNumber);
}

}  // namespace

RecordCache::RecordCache(BlockStore& store, RecordCacheShape shape)
    : store_(store),
      shape_(shape),
      blocks_(static_cast<size_t>(std::max(1, shape.blocks))),
      fileLength_(store.length()) {}

uint64_t RecordCache::blockBytes() const {
  return static_cast<uint64_t>(shape_.recordsPerBlock) * kRecordSize;
}

uint64_t RecordCache::offsetOf(const Block& block) const {
  return static_cast<uint64_t>(block.index) * blockBytes();
}

RecordCache::Block& RecordCache::victim() {
  Block* oldest = &blocks_.front();
  for (Block& block : blocks_) {
    if (block.index < 0) return block;
    if (block.lastUse < oldest->lastUse) oldest = &block;
  }
  return *oldest;
}

RecordCache::Block& RecordCache::blockFor(long record) {
  long index = (record - 1) / shape_.recordsPerBlock;
  for (Block& block : blocks_) {
    if (block.index == index) {
      block.lastUse = ++useClock_;
      return block;
    }
  }
  Block& block = victim();
  writeBack(block);  // may throw; the block then stays as it was
  // A buffer is made when its block is first needed: a small file uses one.
  if (block.data.empty()) {
    block.data.resize(static_cast<size_t>(shape_.recordsPerBlock) * kRecordSize);
    block.valid.resize(static_cast<size_t>(shape_.recordsPerBlock));
  }
  block.index = index;
  block.dirtyFirst = block.dirtyLast = -1;
  block.lastUse = ++useClock_;
  std::fill(block.valid.begin(), block.valid.end(), false);
  block.allValid = false;
  if (offsetOf(block) >= fileLength_) {
    // Wholly past the end of the file: zeros, nothing to read.
    std::fill(block.data.begin(), block.data.end(), 0);
    block.allValid = true;
  }
  return block;
}

// Reads the block's bytes from the file into the records not yet valid.
void RecordCache::load(Block& block) {
  scratch_.resize(blockBytes());
  size_t got = store_.readAt(offsetOf(block), scratch_.data(), scratch_.size());
  std::fill(scratch_.begin() + static_cast<long>(got), scratch_.end(), 0);
  for (size_t r = 0; r < block.valid.size(); ++r) {
    if (block.valid[r]) continue;
    std::memcpy(block.data.data() + r * kRecordSize, scratch_.data() + r * kRecordSize,
                kRecordSize);
    block.valid[r] = true;
  }
  block.allValid = true;
}

void RecordCache::writeBack(Block& block) {
  if (block.index < 0 || block.dirtyFirst < 0) return;
  if (!block.allValid) {
    // Records between the changed ones that were neither read nor written
    // must hold the file's bytes before the range is written.
    for (int r = block.dirtyFirst; r <= block.dirtyLast; ++r) {
      if (!block.valid[static_cast<size_t>(r)]) {
        load(block);
        break;
      }
    }
  }
  size_t first = static_cast<size_t>(block.dirtyFirst) * kRecordSize;
  size_t size = static_cast<size_t>(block.dirtyLast - block.dirtyFirst + 1) * kRecordSize;
  store_.writeAt(offsetOf(block) + first, block.data.data() + first, size);
  fileLength_ = std::max(fileLength_, offsetOf(block) + first + size);
  block.dirtyFirst = block.dirtyLast = -1;
}

void RecordCache::read(long record, Record& out) {
  checkRecord(record);
  Block& block = blockFor(record);
  size_t r = static_cast<size_t>((record - 1) % shape_.recordsPerBlock);
  if (!block.allValid && !block.valid[r]) load(block);
  std::memcpy(out.data(), block.data.data() + r * kRecordSize, kRecordSize);
}

void RecordCache::write(long record, const Record& in) {
  checkRecord(record);
  Block& block = blockFor(record);
  int r = static_cast<int>((record - 1) % shape_.recordsPerBlock);
  std::memcpy(block.data.data() + static_cast<size_t>(r) * kRecordSize, in.data(), kRecordSize);
  block.valid[static_cast<size_t>(r)] = true;
  block.dirtyFirst = block.dirtyFirst < 0 ? r : std::min(block.dirtyFirst, r);
  block.dirtyLast = std::max(block.dirtyLast, r);
  highestWritten_ = std::max(highestWritten_, record);
}

void RecordCache::flush() {
  std::vector<Block*> order;
  for (Block& block : blocks_) {
    if (block.index >= 0 && block.dirtyFirst >= 0) order.push_back(&block);
  }
  std::sort(order.begin(), order.end(), [](Block* a, Block* b) { return a->index < b->index; });
  for (Block* block : order) writeBack(*block);
}

void RecordCache::sync() {
  flush();
  store_.syncData();
}

long RecordCache::size() const {
  long inFile = static_cast<long>((fileLength_ + kRecordSize - 1) / kRecordSize);
  return std::max(inFile, highestWritten_);
}

}  // namespace korva
