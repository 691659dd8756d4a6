/*
 * Exercises the memory disk both through the Disk interface and through its direct access methods,
 * so that each side checks the other: files set directly are read back through handles, and
 * written files are inspected as raw bytes. The groups cover names and drives, text, record files,
 * and last the synced bytes and the event log. Refusals are compared by error number through
 * errorOf.
 */
#include "testing/memory_disk.h"

#include <gtest/gtest.h>

#include "platform/devices/basic_error.h"
#include "testing/error_of.h"

namespace korva {
namespace {

Record filled(uint8_t value) {
  Record r;
  r.fill(value);
  return r;
}

std::vector<std::string> readAll(Disk& disk, const std::string& name) {
  // The reader strips line ends and stops at the end mark, so the result holds the bare lines.
  auto reader = disk.openText(name);
  std::vector<std::string> lines;
  std::string line;
  while (reader->readLine(line)) lines.push_back(line);
  return lines;
}

TEST(MemoryDiskNames, LookupIgnoresCaseOfLettersAndKeepsDrivesApart) {
  MemoryDisk disk;
  disk.setFile("prog.bas", "10 A=1\r\n");
  disk.setFile("B:PROG.BAS", "20 B=2\r\n");
  EXPECT_EQ(readAll(disk, "PROG.BAS"), std::vector<std::string>{"10 A=1"});
  EXPECT_EQ(readAll(disk, "b:Prog.Bas"), std::vector<std::string>{"20 B=2"});
  EXPECT_TRUE(disk.exists("Prog.bas"));
  EXPECT_FALSE(disk.exists("C:PROG.BAS"));
  // The map keeps its keys in byte order, so "B:PROG.BAS" comes before "PROG.BAS" although it was
  // set second.
  EXPECT_EQ(disk.fileNames(), (std::vector<std::string>{"B:PROG.BAS", "PROG.BAS"}));
  EXPECT_TRUE(disk.sameFile("PROG.BAS", "prog.bas"));
  // Neither file exists: the answer comes from the names alone.
  EXPECT_TRUE(disk.sameFile("B:NEW.REF", "b:new.ref"));
  EXPECT_FALSE(disk.sameFile("PROG.BAS", "B:PROG.BAS"));
  // The bad name must give false here, not the error that openText would throw.
  EXPECT_FALSE(disk.sameFile("PROG.BAS", "BAD*NAME"));
}

TEST(MemoryDiskNames, BadNamesAndMissingFilesAndDrivesNotReady) {
  MemoryDisk disk;
  // Set with a small letter and cleared below with a capital, which shows that both mean the same
  // drive.
  disk.setDriveReady('b', false);
  EXPECT_EQ(errorOf([&] { disk.openText("A/B"); }), err::kBadFileName);
  EXPECT_EQ(errorOf([&] { disk.createText(".."); }), err::kBadFileName);
  EXPECT_EQ(errorOf([&] { disk.openText("NONE.BAS"); }), err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { disk.openRecordsForReading("NONE.REF"); }), err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { disk.remove("NONE.REF"); }), err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { disk.exists("B:X.REF"); }), err::kDiskNotReady);
  EXPECT_EQ(errorOf([&] { disk.openRecords("B:X.REF"); }), err::kDiskNotReady);
  disk.setDriveReady('B', true);
  // Once the drive is ready the missing file is a plain false. It also shows that the refused
  // openRecords above created nothing.
  EXPECT_FALSE(disk.exists("B:X.REF"));
}

TEST(MemoryDiskText, WrittenLinesEndWithCrLfAndCloseAddsOneEndMark) {
  MemoryDisk disk;
  disk.setFile("OUT.TXT", "old contents that must go");
  auto writer = disk.createText("out.txt");
  writer->writeLine("FIRST");
  writer->writeLine("");
  writer->close();
  // The repeated close must not add a second end mark.
  writer->close();
  EXPECT_EQ(disk.file("OUT.TXT"), "FIRST\r\n\r\n\x1A");
  // The empty line counts as a line, while the end mark yields none, which is why both counters
  // below stand at 2.
  EXPECT_EQ(readAll(disk, "OUT.TXT"), (std::vector<std::string>{"FIRST", ""}));
  EXPECT_EQ(disk.counters().linesWritten, 2);
  EXPECT_EQ(disk.counters().linesRead, 2);
}

TEST(MemoryDiskText, RemoveDeletesTheFile) {
  MemoryDisk disk;
  disk.setFile("KO$VATEX.101", "x");
  disk.remove("ko$vatex.101");
  EXPECT_FALSE(disk.hasFile("KO$VATEX.101"));
}

TEST(MemoryDiskRecords, ZerosPastTheEndAndAPartialRecordPadded) {
  MemoryDisk disk;
  // One full record of 128 bytes and two bytes of a second, which is why size reports 2 and only
  // r[0] and r[1] of record 2 hold 'A'.
  disk.setFile("X.REF", std::string(130, 'A'));
  auto file = disk.openRecords("X.REF");
  EXPECT_EQ(file->size(), 2);
  Record r;
  file->read(2, r);
  EXPECT_EQ(r[0], 'A');
  EXPECT_EQ(r[1], 'A');
  EXPECT_EQ(r[2], 0);
  // r still holds data from record 2, so the zeros prove that a read past the end clears the
  // buffer. The size check that follows shows that such a read does not extend the file.
  file->read(9, r);
  EXPECT_EQ(r, filled(0));
  EXPECT_EQ(file->size(), 2);
  EXPECT_EQ(errorOf([&] { file->read(0, r); }), err::kBadRecordNumber);
}

TEST(MemoryDiskRecords, WritesExtendButNeverShorten) {
  MemoryDisk disk;
  disk.setFile("X.REF", std::string(10 * kRecordSize, 'Z'));
  auto file = disk.openRecords("x.ref");
  file->write(2, filled(1));
  EXPECT_EQ(file->size(), 10);
  // Skips record 11 on purpose, to leave a gap that the file must fill.
  file->write(12, filled(2));
  EXPECT_EQ(file->size(), 12);
  file->close();
  std::string bytes = disk.file("X.REF");
  ASSERT_EQ(bytes.size(), 12u * kRecordSize);
  EXPECT_EQ(bytes[kRecordSize], 1);
  // Record 10, the last of the old ones, must survive both the write before it and the one after
  // it.
  EXPECT_EQ(bytes[9 * kRecordSize], 'Z');
  EXPECT_EQ(bytes[10 * kRecordSize], 0);  // the gap reads as zeros
  EXPECT_EQ(bytes[11 * kRecordSize], 2);
}

TEST(MemoryDiskRecords, OpenRecordsCreatesAnEmptyFile) {
  MemoryDisk disk;
  auto file = disk.openRecords("NEW.REF");
  EXPECT_EQ(file->size(), 0);
  EXPECT_TRUE(disk.hasFile("NEW.REF"));
}

TEST(MemoryDiskRecords, ReadOnlyFileRefusesWrites) {
  MemoryDisk disk;
  disk.setFile("X.REF", std::string(kRecordSize, ' '));
  auto file = disk.openRecordsForReading("X.REF");
  EXPECT_EQ(errorOf([&] { file->write(1, filled(0)); }), err::kBadFileMode);
  // The refused write must leave the spaces as they were, not put zeros over them.
  EXPECT_EQ(disk.file("X.REF"), std::string(kRecordSize, ' '));
}

TEST(MemoryDiskRecords, SyncedBytesShowWhatAPowerCutWouldLeave) {
  MemoryDisk disk;
  auto file = disk.openRecords("X.REF");
  file->write(1, filled(7));
  // The write alone does not reach the synced copy; only sync brings it up to date.
  EXPECT_EQ(disk.syncedFile("X.REF"), "");
  file->sync();
  file->write(2, filled(8));
  // Record 2 was written after the sync, so it shows in file but not here.
  EXPECT_EQ(disk.syncedFile("X.REF"), std::string(kRecordSize, '\x07'));
  EXPECT_EQ(disk.file("X.REF").size(), 2u * kRecordSize);
}

TEST(MemoryDiskRecords, EventsRecordTheOrderOfWritesAndSyncs) {
  MemoryDisk disk;
  auto file = disk.openRecords("X.REF");
  Record r;
  file->write(1, filled(1));
  file->sync();
  // Record 3 is past the end at this point; the read is logged with its number all the same.
  file->read(3, r);
  file->write(3, filled(3));
  file->close();
  std::vector<DiskEvent> expected = {
      {DiskEventKind::OpenRecords, "X.REF"},    {DiskEventKind::WriteRecord, "X.REF", 1},
      {DiskEventKind::Sync, "X.REF"},           {DiskEventKind::ReadRecord, "X.REF", 3},
      {DiskEventKind::WriteRecord, "X.REF", 3}, {DiskEventKind::CloseRecords, "X.REF"},
  };
  // Compares kind, name and record of each event in order, so a sync logged before its write would
  // fail.
  EXPECT_EQ(disk.events(), expected);
  EXPECT_EQ(disk.counters().recordWrites, 2);
  EXPECT_EQ(disk.counters().recordReads, 1);
  EXPECT_EQ(disk.counters().syncs, 1);
  disk.clearEvents();
  EXPECT_TRUE(disk.events().empty());
  EXPECT_EQ(disk.counters().recordWrites, 0);
}

}  // namespace
}  // namespace korva
