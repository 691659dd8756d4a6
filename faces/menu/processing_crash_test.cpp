// The machine stopping at any moment of the processing: at every record
// write and every sync of a program of several batches, over no old file,
// an older complete file and a longer older file. What the disk holds
// afterwards, whether every write reached it, only what was synced, or
// what was synced and, of the later writes, only those of the header or
// all but those (a disk that reorders its writes), is always the old file
// unchanged, a file with the incomplete mark, or exactly the file a clean
// run writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faces/menu/processing_test_support.h"
#include "testing/batched_program.h"
#include "testing/failing_disk.h"
#include "testing/memory_disk.h"
#include "formats/xref/xref_layout.h"
#include "formats/xref/xref_test_file.h"

namespace korva {
namespace {

using test::ProcessingEnd;
using test::processOnDisk;

// The file a clean run leaves over `old` (empty: no old file), and the
// numbers of record writes and syncs it makes.
std::string cleanRun(const std::string& source, const std::string& old, long& writes, long& syncs) {
  MemoryDisk memory;
  memory.setFile("PROG.BAS", source);
  if (!old.empty()) memory.setFile("PROG.REF", old);
  memory.clearEvents();
  EXPECT_EQ(processOnDisk(memory, "PROG.BAS", "PROG.REF"), ProcessingEnd::Complete);
  writes = memory.counters().recordWrites;
  syncs = memory.counters().syncs;
  return memory.file("PROG.REF");
}

// What was synced, with the records written since the last sync taken
// from what was written: record 1 alone, or every record but record 1.
std::string syncedWithLaterWrites(const MemoryDisk& memory, bool headerOnly) {
  std::string bytes = memory.syncedFile("PROG.REF");
  const std::string written = memory.file("PROG.REF");
  const auto& events = memory.events();
  size_t from = events.size();
  while (from > 0 && events[from - 1].kind != DiskEventKind::Sync) --from;
  for (size_t i = from; i < events.size(); ++i) {
    const DiskEvent& e = events[i];
    if (e.kind != DiskEventKind::WriteRecord || e.name != "PROG.REF") continue;
    if ((e.record == 1) != headerOnly) continue;
    size_t at = static_cast<size_t>(e.record - 1) * kRecordSize;
    if (bytes.size() < at + kRecordSize) bytes.resize(at + kRecordSize, '\0');
    bytes.replace(at, kRecordSize, written, at, kRecordSize);
  }
  return bytes;
}

bool incomplete(const std::string& bytes) {
  return bytes.size() >= kRecordSize &&
         headerKind(testing::getRecord(bytes, 1)) == HeaderKind::Incomplete;
}

TEST(ProcessingCrash, AtEveryWriteAndSyncTheOldFileTheIncompleteMarkOrTheNewFile) {
  const std::string source = test::batchedProgram(45);
  long ignored = 0;
  const std::string older = cleanRun(test::batchedProgram(3), "", ignored, ignored);
  const std::string longer = cleanRun(test::batchedProgram(90), "", ignored, ignored);
  struct Old {
    const char* what;
    std::string bytes;  // empty: no file
  };
  const Old olds[] = {
      {"no old file", ""}, {"older complete file", older}, {"longer older file", longer}};
  for (const Old& old : olds) {
    long writes = 0, syncs = 0;
    const std::string clean = cleanRun(source, old.bytes, writes, syncs);
    ASSERT_GT(writes, 20) << old.what;
    // The machine stops at each write (after the writes before it) and at
    // each sync (after every write before it, the last one included).
    std::vector<FailRule> crashes;
    for (long n = 0; n < writes; ++n)
      crashes.push_back(
          {DiskOperation::WriteRecord, "PROG.REF", FailRule::kCrash, static_cast<int>(n)});
    for (long n = 0; n < syncs; ++n)
      crashes.push_back({DiskOperation::Sync, "PROG.REF", FailRule::kCrash, static_cast<int>(n)});
    for (const FailRule& crash : crashes) {
      const std::string at =
          std::string(crash.operation == DiskOperation::Sync ? "sync " : "write ") +
          std::to_string(crash.skip + 1);
      MemoryDisk memory;
      memory.setFile("PROG.BAS", source);
      if (!old.bytes.empty()) memory.setFile("PROG.REF", old.bytes);
      FailingDisk disk(memory);
      disk.addRule(crash);
      EXPECT_THROW(processOnDisk(disk, "PROG.BAS", "PROG.REF"), DiskCrash) << old.what << " " << at;
      struct Left {
        const char* kept;
        std::string bytes;
      };
      // A new file never synced holds nothing for sure: as if there were none.
      for (const Left& left :
           {Left{"everything written", memory.file("PROG.REF")},
            Left{"only what was synced", memory.syncedFile("PROG.REF")},
            Left{"synced and the later header write", syncedWithLaterWrites(memory, true)},
            Left{"synced and later section writes", syncedWithLaterWrites(memory, false)}}) {
        bool sound = left.bytes == old.bytes || incomplete(left.bytes) || left.bytes == clean;
        EXPECT_TRUE(sound) << old.what << ", crash at " << at << ", " << left.kept;
      }
    }
  }
}

}  // namespace
}  // namespace korva
